// kuis-shot's command line: bad usage and bad input are refused with a
// message naming what is wrong and the exit status the usage text gives.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

// Runs the built kuis-shot binary through a shell, once per table row, and checks how it fails.
// Each BadShot row supplies arguments, which the test completes with a real movie's path and hands
// to runShot; the Outcome that comes back must carry the row's exit status and contain its message
// fragment.
struct Outcome {
  int status = -1;
  std::string output;
};

// Standard error is merged into the pipe because popen captures only standard output.
Outcome runShot(const std::string& args) {
  const std::string command =
      std::string(KUIS_BINARY_DIR) + "/tools/shot/kuis-shot " + args + " 2>&1";
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) outcome.output += buffer;
  const int raw = pclose(pipe);
  // pclose gives a wait status, not an exit code: an exit with 2 is unpacked to 2, and anything
  // but a normal exit becomes -1, which no row expects.
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

struct BadShot {
  const char* what;
  std::string args;  // MOVIE stands for a good movie's path
  int status;
  const char* says;
};

class ShotRefuses : public ::testing::TestWithParam<BadShot> {};

TEST_P(ShotRefuses, WithAMessageAndItsStatus) {
  // Static, so one movie is written and shared by the rows run in this process.
  static TempDir dir;
  static const std::string movie = writeContractMovie(dir.path()).string();
  std::string args = GetParam().args;
  // Replaces the first MOVIE only, 5 being the word's length; rows without it, such as no_output,
  // pass unchanged.
  if (const auto at = args.find("MOVIE"); at != std::string::npos) args.replace(at, 5, movie);
  const Outcome outcome = runShot(args);
  EXPECT_EQ(outcome.status, GetParam().status) << outcome.output;
  EXPECT_NE(outcome.output.find(GetParam().says), std::string::npos) << outcome.output;
}

// Status 2 goes with malformed or out-of-range arguments, 1 with well-formed ones naming an
// object, movie or output that cannot be used. Each what ends a test's name, so it must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShotRefuses,
    ::testing::Values(
        BadShot{"no_output", "81", 2, "want FRAME and OUT.png"},
        BadShot{"frame_not_a_number", "first out.png --movie MOVIE", 2,
                "FRAME: not a whole number"},
        BadShot{"frame_past_the_end", "1296 /tmp/x.png --movie MOVIE", 2,
                "FRAME must lie in 1 to 1295"},
        BadShot{"bad_size", "81 /tmp/x.png --size 100 --movie MOVIE", 2, "--size wants WxH"},
        BadShot{"unknown_object", "81 /tmp/x.png --hide nosuch --movie MOVIE", 1, "nosuch"},
        BadShot{"position_without_y", "81 /tmp/x.png --position bola=240, --movie MOVIE", 2,
                "--position bola wants X,Y"},
        BadShot{"position_far_off", "81 /tmp/x.png --position bola=240,1e9 --movie MOVIE", 2,
                "--position bola wants X,Y"},
        BadShot{"missing_movie", "81 /tmp/x.png --movie /nonexistent/kuis.json", 1,
                "/nonexistent/kuis.json"},
        BadShot{"unwritable_output", "81 /nonexistent/dir/x.png --movie MOVIE", 1,
                "cannot write /nonexistent/dir/x.png"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace kuis::testing
