// A start of the desktop back end that fails, before the window opens or
// after it did, throws and leaves nothing of itself: SDL is quit, its window
// with it, and a start after it begins afresh.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

// A log that cannot take a line.
class FullLog final : public DebugLog {
 public:
  void write(std::string_view) override { throw std::runtime_error("the log is full"); }
};

struct FailedStart {
  const char* name;
  // Sets up the way the start fails, in a folder of the test's.
  std::function<void(SdlRunOptions& options, const fs::path& scratch)> breakIt;
};

void PrintTo(const FailedStart& start, std::ostream* out) {
  *out << start.name;
}

FullLog fullLog;

class StartThatFails : public ::testing::TestWithParam<FailedStart> {};

TEST_P(StartThatFails, ThrowsAndQuitsSdl) {
  TempDir scratch;
  SdlRunOptions options;
  GetParam().breakIt(options, scratch.path());
  EXPECT_ANY_THROW(SdlRun run(options));
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u) << "SDL is still running";
  SdlRun again;
  EXPECT_NE(again.backend().window(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StartThatFails,
    ::testing::Values(FailedStart{"NoVideoDriver",
                                  [](SdlRunOptions& o, const fs::path&) {
                                    o.videoDriver = "nosuchdriver";
                                  }},
                      FailedStart{"NoMovieFile",
                                  [](SdlRunOptions& o, const fs::path& scratch) {
                                    o.moviePath = scratch / "no-such-movie.json";
                                  }},
                      // After the window, the painter and the core are made: no private
                      // folder (XDG_DATA_HOME is a file), and the line saying so throws.
                      FailedStart{"LogThrowsOnceTheWindowIsOpen",
                                  [](SdlRunOptions& o, const fs::path& scratch) {
                                    std::ofstream(scratch / "a-file") << "not a folder";
                                    o.dataHome = scratch / "a-file";
                                    o.log = &fullLog;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis::testing
