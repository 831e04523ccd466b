// The scripts and tools a person types, each run as its own process: every
// one answers --help with its usage and exit statuses (making nothing), and
// refuses an unknown option in one line and a pointer to --help, with status
// 2; make alone lists the commands; serve.js says in one line why it cannot
// serve; make test's summariser keeps every failure and never reports a
// failed run as passed; make bench says the library's warning once.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command in cwd with no standard input; both streams kept apart.
Outcome runIn(const fs::path& cwd, const std::string& command) {
  TempDir io;
  const std::string line = "cd '" + cwd.string() + "' && (" + command + ") </dev/null >'" +
                           (io.path() / "out").string() + "' 2>'" + (io.path() / "err").string() +
                           "'";
  const int raw = std::system(line.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = readFile(io.path() / "out");
  outcome.err = readFile(io.path() / "err");
  return outcome;
}

const std::string kSource = KUIS_SOURCE_DIR;

// A command as a person types it: its name in messages, and how it is run.
struct Tool {
  std::string name;     // the case's name
  std::string message;  // what its messages start with
  std::string command;  // the command line, up to its options
  std::string typed;    // how its "Try ... --help" hint names it
};

std::string script(const std::string& file) {
  return kSource + "/scripts/" + file;
}

std::vector<Tool> tools() {
  std::vector<Tool> list;
  for (const char* file :
       {"bench.sh", "bench-desktop.sh", "bench-web.sh", "build-web.sh", "install-deps.sh",
        "play.sh", "prove-fresh-root.sh", "size-web.sh", "test-summary.sh"}) {
    std::string name;
    bool upper = true;
    for (const char* c = file; *c; ++c) {
      if (*c == '-' || *c == '.') {
        upper = true;
        continue;
      }
      name += upper ? static_cast<char>(std::toupper(*c)) : *c;
      upper = false;
    }
    list.push_back({name, file, script(file), script(file)});
  }
  list.push_back({"SynthPy", "synth.py", "python3 " + kSource + "/tools/sound/synth.py",
                  "python3 tools/sound/synth.py"});
  list.push_back({"ServeJs", "serve.js", "node " + kSource + "/tools/web/serve.js",
                  "node tools/web/serve.js"});
  return list;
}

class EveryCommand : public ::testing::TestWithParam<Tool> {};

// In a folder of its own, so that anything it made would show.
TEST_P(EveryCommand, AnswersHelpWithItsUsageAndExitStatusesMakingNothing) {
  const Tool& tool = GetParam();
  TempDir cwd;
  const Outcome run = runIn(cwd.path(), tool.command + " --help");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("usage: ", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("Exit status"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("--help"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_empty(cwd.path()))
      << "--help made " << fs::directory_iterator(cwd.path())->path();
}

// What is wrong in one line, then the pointer to --help that every tool gives.
TEST_P(EveryCommand, RefusesAnUnknownOptionInALineAndPointsToHelp) {
  const Tool& tool = GetParam();
  TempDir cwd;
  const Outcome run = runIn(cwd.path(), tool.command + " --frobnicate");
  EXPECT_EQ(run.status, 2) << run.err;
  EXPECT_EQ(run.out, "");
  const std::size_t end = run.err.find('\n');
  ASSERT_NE(end, std::string::npos) << run.err;
  const std::string what = run.err.substr(0, end);
  EXPECT_EQ(what.rfind(tool.message + ": ", 0), 0u) << run.err;
  EXPECT_NE(what.find("--frobnicate"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.substr(end + 1), "Try '" + tool.typed + " --help' for more.\n");
  EXPECT_TRUE(fs::is_empty(cwd.path()));
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryCommand, ::testing::ValuesIn(tools()),
                         [](const auto& info) { return info.param.name; });

// A port that something on this machine listens on, for as long as it lives.
class TakenPort {
 public:
  TakenPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      throw std::runtime_error("cannot listen on a loopback port");
    }
    port_ = ntohs(address.sin_port);
  }
  ~TakenPort() { close(fd_); }
  TakenPort(const TakenPort&) = delete;
  TakenPort& operator=(const TakenPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// {site} is a folder holding a site's index.html, {taken} a port in use,
// {next} the one after it, {data} tests/data/test_summary, {summary} the
// summariser and {source} the source tree.
struct Case {
  const char* name;
  std::string command;
  int status;
  std::vector<std::string> out;      // parts standard output must hold, in this order
  std::string errWhole = "-";        // the whole of standard error, unless "-"
  std::vector<std::string> never{};  // in neither stream
};

class CommandLine : public ::testing::TestWithParam<Case> {};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

TEST_P(CommandLine, ExitsAndSaysAsExpected) {
  const Case& c = GetParam();
  TempDir site;
  std::ofstream(site.path() / "index.html") << "<!doctype html>\n";
  const TakenPort taken;
  auto expand = [&](std::string text) {
    replaceAll(text, "{site}", site.path().string());
    replaceAll(text, "{taken}", std::to_string(taken.port()));
    replaceAll(text, "{next}", std::to_string(taken.port() + 1));
    replaceAll(text, "{data}", std::string(KUIS_TEST_DATA) + "/test_summary");
    replaceAll(text, "{summary}", script("test-summary.sh"));
    replaceAll(text, "{source}", kSource);
    return text;
  };
  TempDir cwd;
  const Outcome run = runIn(cwd.path(), expand(c.command));
  EXPECT_EQ(run.status, c.status) << run.out << run.err;
  std::size_t from = 0;
  for (const std::string& part : c.out) {
    const std::size_t at = run.out.find(expand(part), from);
    EXPECT_NE(at, std::string::npos) << part << "\nnot in, or out of order in:\n" << run.out;
    if (at != std::string::npos) from = at + part.size();
  }
  if (c.errWhole != "-") {
    EXPECT_EQ(run.err, expand(c.errWhole));
  }
  for (const std::string& part : c.never) {
    EXPECT_EQ((run.out + run.err).find(part), std::string::npos) << part << " in\n"
                                                                 << run.out << run.err;
  }
}

// make bench into a pipe: no colour asked of the programs, and the library's
// DEBUG warning, which each program gives, said once.
TEST(MakeBench, IntoAPipeAsksNoColourAndSaysTheDebugWarningOnce) {
  TempDir cwd;
  const Outcome run =
      runIn(cwd.path(), script("bench.sh") + " " + KUIS_TEST_DATA + "/bench_stand_in 2>&1 | cat");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* program : {"bench_a", "bench_b"}) {
    EXPECT_NE(run.out.find(std::string(program) + " --benchmark_color=false\n"), std::string::npos)
        << run.out;
  }
  std::size_t said = 0;
  for (std::size_t at = run.out.find("Library was built as DEBUG"); at != std::string::npos;
       at = run.out.find("Library was built as DEBUG", at + 1)) {
    ++said;
  }
  EXPECT_EQ(said, 1u) << run.out;
  EXPECT_EQ(run.out.find("***WARNING***"), std::string::npos) << run.out;
}

const std::string kServeHelp = "\nTry 'node tools/web/serve.js --help' for more.\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        // make with no target, and make help: the two commands first.
        Case{"MakeAloneListsTheTwoCommandsFirst",
             "make --no-print-directory -C {source}",
             0,
             {"\n  make play ", "\n  make test ", "\nMore:\n", "  make serve ", "PORT="},
             ""},
        Case{"MakeHelpListsTheTwoCommandsFirst",
             "make --no-print-directory -C {source} help",
             0,
             {"\n  make play ", "\n  make test ", "\nMore:\n"},
             ""},
        // install-deps.sh: the game's packages alone for play, all of them for test.
        Case{"PlayInstallsOnlyTheGamesPackages",
             "{source}/scripts/install-deps.sh --list play",
             0,
             {"cmake\n", "libsdl2-dev\n", "libcairo2-dev\n"},
             "",
             {"emscripten", "chromium", "nodejs", "libgtest-dev", "xvfb", "clang"}},
        Case{"TestInstallsTheBrowsersAndTheirDisplay",
             "{source}/scripts/install-deps.sh --list test",
             0,
             {"cmake\n", "libsdl2-dev\n", "libgtest-dev\n", "xvfb\n", "xauth\n", "chromium\n",
              "firefox-esr\n", "webkit2gtk-driver\n"},
             ""},
        Case{"InstallDepsRefusesAnUnknownCommand",
             "{source}/scripts/install-deps.sh --list everything",
             2,
             {},
             "install-deps.sh: unknown command everything (play or test)\nTry "
             "'{source}/scripts/install-deps.sh --help' for more.\n"},
        // serve.js: each reason it cannot serve in one line, never a stack trace.
        Case{"ServePortOutOfRange",
             "node {source}/tools/web/serve.js --root {site} --port 70000",
             2,
             {},
             "serve.js: --port 70000: expected a whole number from 1 to 65535" + kServeHelp},
        Case{"ServePortNotANumber",
             "node {source}/tools/web/serve.js --root {site} --port 80a",
             2,
             {},
             "serve.js: --port 80a: expected a whole number from 1 to 65535" + kServeHelp},
        Case{"ServePortWithoutItsValue",
             "node {source}/tools/web/serve.js --root {site} --port",
             2,
             {},
             "serve.js: --port wants a value" + kServeHelp},
        Case{"ServePortInUseNamesTheNextOne",
             "node {source}/tools/web/serve.js --root {site} --port {taken}",
             1,
             {},
             "serve.js: port {taken} is in use; try `make serve PORT={next}`\n"},
        Case{"ServePortInUseGivenWithEquals",
             "node {source}/tools/web/serve.js --root={site} --port={taken}",
             1,
             {},
             "serve.js: port {taken} is in use; try `make serve PORT={next}`\n"},
        Case{"ServeAnAddressNotOfThisMachine",
             "node {source}/tools/web/serve.js --root {site} --port {taken} --host 192.0.2.1",
             1,
             {},
             "serve.js: cannot listen on 192.0.2.1: not an address of this machine\n"},
        Case{"ServeAFolderWithNoSite",
             "node {source}/tools/web/serve.js --root {source}/no/such/site",
             2,
             {},
             "serve.js: {source}/no/such/site holds no site: run `make web` first\n"},
        // synth.py: an argument too many in one line.
        Case{"SynthTwoFolders",
             "python3 {source}/tools/sound/synth.py one two",
             2,
             {},
             "synth.py: unrecognized arguments: two\nTry 'python3 tools/sound/synth.py --help' "
             "for more.\n"},
        // play.sh: a build folder at most.
        Case{"PlayTwoBuildFolders",
             "{source}/scripts/play.sh one two",
             2,
             {},
             "play.sh: one BUILD_DIR at most\nTry '{source}/scripts/play.sh --help' for more.\n"},
        // bench.sh: a build without benchmarks says so.
        Case{"BenchWithoutBenchmarks",
             "{source}/scripts/bench.sh {site}",
             2,
             {},
             "bench.sh: no benchmarks in {site} (build it with KUIS_BUILD_BENCH on: make build)\n"},
        // make test's summariser: quiet steps.
        Case{"QuietStepThatWorksIsOneLine",
             "{summary} quiet 'a step' sh -c 'echo chatter'",
             0,
             {"a step ... done ("},
             "",
             {"chatter"}},
        Case{"QuietStepThatFailsShowsItsOutput",
             "{summary} quiet 'a step' sh -c 'echo chatter; echo why >&2; exit 3'",
             3,
             {"a step ... failed (exit status 3):\n", "chatter\n", "why\n"},
             ""},
        // ctest: progress, the failures whole, ctest's closing lines.
        Case{"CtestPassingIsDotsAndTheCount",
             "{summary} ctest ctest cat {data}/ctest_passing.txt",
             0,
             {"ctest: ...\n", "100% tests passed, 0 tests failed out of 3\n"},
             "",
             {"Passed", "Start"}},
        Case{"CtestFailuresInFullWithTheirOutput",
             "{summary} ctest ctest cat {data}/ctest_failing.txt",
             1,
             {"ctest: .\n", "#2: Suite.Fails ", "***Failed",
              "expected the reason\non a second line\n", "ctest: s\n", "#4: Suite.Crashes ",
              "SegFault", "ctest: .\n", "60% tests passed, 2 tests failed out of 5\n",
              "2 - Suite.Fails (Failed)"},
             "",
             {"Passed"}},
        Case{"CtestCutShortIsAFailure",
             "{summary} ctest ctest cat {data}/ctest_cut_short.txt",
             1,
             {"ctest: ctest printed no closing count\n"},
             ""},
        Case{"CtestsOwnStatusWins",
             "{summary} ctest ctest sh -c 'cat {data}/ctest_passing.txt; exit 8'",
             8,
             {"100% tests passed"},
             ""},
        // Node's TAP: the same, with the failed test's error and its file's output.
        Case{"TapPassingIsDotsAndTheCount",
             "{summary} tap browser cat {data}/tap_passing.txt",
             0,
             {"browser: .s.\n", "browser: 2 passed, 0 failed, 1 skipped\n"},
             "",
             {"duration_ms", "Subtest"}},
        Case{"TapFailureWithItsErrorAndItsFilesOutput",
             "{summary} tap browser cat {data}/tap_failing.txt",
             1,
             {"browser: .F\n", "browser: FAILED a suite > fails\n", "error: '1 == 2'",
              "a.test.js:5:58", "output of its test file:\n    printed by the first file\n",
              "browser: .\n", "browser: 2 passed, 1 failed, 0 skipped\n"},
             "",
             {"printed by the second file", "subtestsFailed"}},
        Case{"TapCutShortIsAFailure",
             "{summary} tap browser cat {data}/tap_cut_short.txt",
             1,
             {"browser: the runner printed no closing count\n"},
             ""},
        Case{"TapRunnerThatCannotStartSaysWhy",
             "{summary} tap browser sh -c 'echo \"node: bad option: --frobnicate\" >&2; exit 9'",
             9,
             {"browser: the runner said:\n", "node: bad option: --frobnicate\n",
              "browser: the runner printed no closing count\n"},
             ""},
        Case{"TapRunnersOwnStatusWins",
             "{summary} tap browser sh -c 'cat {data}/tap_passing.txt; exit 7'",
             7,
             {"browser: 2 passed, 0 failed, 1 skipped\n"},
             ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis::testing
