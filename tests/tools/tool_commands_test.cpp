// What every tool of the project answers alike, each run as its own process:
// --help says what it does, its options and its exit statuses; a wrong option
// gets one line saying what is wrong and the same pointer to --help, with
// exit status 2; and a folder given for storage that does not exist is an
// error, never made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/contract_movie.h"
#include "support/temp_dir.h"
#include "tool_process.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

struct Tool {
  const char* name;
  const char* path;  // in the build
};

constexpr Tool kSim{"kuis-sim", "tools/sim/kuis-sim"};
constexpr Tool kShot{"kuis-shot", "tools/shot/kuis-shot"};
constexpr Tool kSheet{"kuis-sheet", "tools/shot/kuis-sheet"};
constexpr Tool kSoak{"kuis-crash-soak", "tools/crash_soak/kuis-crash-soak"};

// The files the commands are given, made once for the program.
struct Files {
  Files() { movie = writeContractMovie(dir.path()).string(); }
  TempDir dir;
  std::string movie;
};

const Files& files() {
  static const Files made;
  return made;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// {movie} and {dir} stand for the contract movie and a folder of the test's.
std::string expand(std::string text) {
  replaceAll(text, "{movie}", files().movie);
  replaceAll(text, "{dir}", files().dir.path().string());
  return text;
}

std::string hint(const Tool& tool) {
  return std::string("Try '") + tool.name + " --help' for more.\n";
}

struct CommandCase {
  const char* name;
  Tool tool;
  std::vector<std::string> args;  // with the stand-ins of expand()
  std::string input;
  int status;
  std::vector<std::string> outParts;  // each in standard output
  std::string err;                    // the whole of standard error
  std::string neverMade = "";         // a path that must not exist afterwards
};

class ToolCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ToolCommand, AnswersAsEveryToolDoes) {
  const CommandCase& c = GetParam();
  const fs::path program = builtProgram(c.tool.path);
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built here";
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(expand(arg));
  ToolLaunch launch;
  launch.program = program;
  launch.args = args;
  launch.input = c.input;
  const ToolRun run = runTool(launch);
  ASSERT_TRUE(run.exited) << "ended by signal " << run.signal << "\n" << run.err;
  EXPECT_EQ(run.status, c.status) << run.err;
  for (const std::string& part : c.outParts) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << " not in\n" << run.out;
  }
  if (c.outParts.empty()) {
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(run.err, expand(c.err));
  if (!c.neverMade.empty()) {
    EXPECT_FALSE(fs::exists(expand(c.neverMade)));
  }
}

CommandCase help(const char* name, const Tool& tool, std::vector<std::string> parts) {
  parts.insert(parts.begin(), std::string("usage: ") + tool.name);
  parts.push_back("Exit status: 0 ");
  return {name, tool, {"--help"}, "", 0, parts, ""};
}

CommandCase wrong(const char* name, const Tool& tool, std::vector<std::string> args,
                  const std::string& why) {
  return {name,
          tool,
          std::move(args),
          "",
          2,
          {},
          std::string(tool.name) + ": " + why + "\n" + hint(tool)};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolCommand,
    ::testing::Values(
        // --help: what it does, its options, its exit statuses.
        help("SimHelp", kSim, {"--storage DIR", "--bot GAMES"}),
        help("ShotHelp", kShot, {"a frame number, or a label", "--size WxH"}),
        help("SheetHelp", kSheet, {"--columns N"}),
        help("SoakHelp", kSoak,
             {"Kills a writer of the best-score file", "--kills N", "--dir DIR",
              "the soak rewrites\n                and removes hasil.txt there", "--no-sync",
              "1 when any left a wrong file", "2 for bad usage"}),
        // A wrong option or value: one line, the same pointer to --help, status 2.
        wrong("SimUnknownOption", kSim, {"--frobnicate"}, "unknown option --frobnicate"),
        wrong("ShotUnknownOption", kShot, {"--frobnicate"}, "unknown option --frobnicate"),
        wrong("SheetUnknownOption", kSheet, {"--frobnicate"}, "unknown option --frobnicate"),
        wrong("SoakUnknownOption", kSoak, {"--frobnicate"}, "unknown option --frobnicate"),
        wrong("SimOptionWithoutValue", kSim, {"--movie"}, "--movie needs a value"),
        wrong("ShotOptionWithoutValue", kShot, {"81", "x.png", "--movie"}, "--movie needs a value"),
        wrong("SheetOptionWithoutValue", kSheet, {"--columns"}, "--columns needs a value"),
        wrong("SoakOptionWithoutValue", kSoak, {"--kills"}, "--kills needs a value"),
        wrong("SimBadNumber", kSim, {"--bot", "0"},
              "--bot 0: expected a whole number of at least 1"),
        wrong("SoakBadNumber", kSoak, {"--kills", "0"},
              "--kills 0: expected a whole number of at least 1"),
        wrong("SoakNegativeDelay", kSoak, {"--max-delay", "-1"},
              "--max-delay -1: expected a number from 0 to 60000"),
        wrong("SoakInfiniteDelay", kSoak, {"--max-delay", "inf"},
              "--max-delay inf: expected a number from 0 to 60000"),
        wrong("SoakDelayNotANumber", kSoak, {"--max-delay", "nan"},
              "--max-delay nan: expected a number from 0 to 60000"),
        wrong("SoakDelayPastAMinute", kSoak, {"--max-delay", "1e300"},
              "--max-delay 1e300: expected a number from 0 to 60000"),
        wrong("SoakDelayJustPastAMinute", kSoak, {"--max-delay", "60000.5"},
              "--max-delay 60000.5: expected a number from 0 to 60000"),
        wrong("SoakStrayArgument", kSoak, {"now"}, "unexpected argument now"),
        wrong("ShotUnknownLabel", kShot, {"nosuch", "{dir}/x.png", "--movie", "{movie}"},
              "FRAME nosuch: neither a frame number nor a label of the movie"),
        // A storage folder given that does not exist: an error, and not made.
        CommandCase{"SimStorageThatDoesNotExist",
                    kSim,
                    {"--storage", "{dir}/no/such", "--movie", "{movie}", "-"},
                    "until depan\n",
                    2,
                    {},
                    "kuis-sim: --storage {dir}/no/such: no such directory\n",
                    "{dir}/no"},
        CommandCase{"SimStorageThatIsAFile",
                    kSim,
                    {"--storage", "{movie}", "--movie", "{movie}", "-"},
                    "until depan\n",
                    2,
                    {},
                    "kuis-sim: --storage {movie}: not a directory\n"},
        CommandCase{"SoakDirThatDoesNotExist",
                    kSoak,
                    {"--dir", "{dir}/no/such", "--kills", "1"},
                    "",
                    2,
                    {},
                    "kuis-crash-soak: --dir {dir}/no/such: no such directory\n",
                    "{dir}/no"},
        CommandCase{"SoakDirThatIsAFile",
                    kSoak,
                    {"--dir", "{movie}", "--kills", "1"},
                    "",
                    2,
                    {},
                    "kuis-crash-soak: --dir {movie}: not a directory\n"}),
    [](const auto& info) { return std::string(info.param.name); });

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A frame may be named by its label: the picture is the numbered frame's.
TEST(ShotFrame, ALabelDrawsTheFrameItNames) {
  const fs::path program = builtProgram(kShot.path);
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built here";
  struct Case {
    const char* label;
    const char* number;
  };
  for (const Case& c : {Case{"depan", "76"}, Case{"1a", "81"}, Case{"j1a", "85"}}) {
    SCOPED_TRACE(c.label);
    TempDir out;
    const fs::path byLabel = out.path() / "label.png", byNumber = out.path() / "number.png";
    for (const auto& [frame, png] : {std::pair{c.label, byLabel}, std::pair{c.number, byNumber}}) {
      ToolLaunch launch;
      launch.program = program;
      launch.args = {frame, png.string(), "--size", "120x200", "--movie", files().movie};
      const ToolRun run = runTool(launch);
      ASSERT_EQ(run.status, 0) << run.err;
    }
    EXPECT_FALSE(fileBytes(byLabel).empty());
    EXPECT_EQ(fileBytes(byLabel), fileBytes(byNumber));
  }
}

// A folder of the user's given to the soak: its other files stay as they
// were, none of them is taken for a leftover, and only hasil.txt changes.
TEST(SoakDir, LeavesTheFilesThatWereThereAloneAndJudgesOnlyItsOwn) {
  const fs::path program = builtProgram(kSoak.path);
  if (!fs::exists(program)) GTEST_SKIP() << program << " is not built here";
  TempDir dir;
  std::ofstream(dir.path() / "notes.txt") << "mine";
  std::ofstream(dir.path() / ".notes.tmp") << "my editor's";
  fs::create_directory(dir.path() / ".x.tmp");
  ToolLaunch launch;
  launch.program = program;
  launch.args = {"--dir", dir.path().string(), "--kills", "5"};
  const ToolRun run = runTool(launch);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("faults 0\n"), std::string::npos) << run.out;
  EXPECT_EQ(fileBytes(dir.path() / "notes.txt"), "mine");
  EXPECT_EQ(fileBytes(dir.path() / ".notes.tmp"), "my editor's");
  EXPECT_TRUE(fs::is_directory(dir.path() / ".x.tmp"));
}

}  // namespace
}  // namespace kuis::testing
