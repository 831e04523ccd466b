// Runs one of the project's programs as its own process, as a user would:
// arguments, extra environment, standard input, and optionally a file-size
// limit (RLIMIT_FSIZE); both output streams are kept apart. No time limit of
// its own: a program that hangs is ended by the test runner's.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kuis::testing {

struct ToolLaunch {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::vector<std::string> env;  // NAME=VALUE, added to this process's environment
  std::string input;             // standard input
  std::optional<rlim_t> fileSizeLimit;
  // Asked with the standard error so far whenever more comes; once it says
  // true the program is sent SIGTERM (as a user closing it).
  std::function<bool(const std::string& err)> terminateWhen;
};

struct ToolRun {
  bool exited = false;  // by exit(), with status
  int status = -1;
  int signal = 0;  // the signal that ended it, when it did not exit
  std::string out, err;
};

ToolRun runTool(const ToolLaunch& launch);

// The path of a program the build made: KUIS_BINARY_DIR / relative.
std::filesystem::path builtProgram(const std::string& relative);

}  // namespace kuis::testing
