// kuis-shot FRAME OUT.png [--size WxH] [--movie FILE] ...: see usageText().
#include <cstdio>
#include <string>
#include <vector>

#include "shot.h"

int main(int argc, char** argv) {
  using namespace kuis::shot;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(usageText().c_str(), stdout);
      return 0;
    }
  }
  ShotRequest request;
  try {
    request = parseCommandLine(args, KUIS_DEFAULT_MOVIE);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kuis-shot: %s\nTry 'kuis-shot --help' for more.\n", error.what());
    return 2;
  }
  try {
    takeShot(request);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kuis-shot: %s\nTry 'kuis-shot --help' for more.\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kuis-shot: %s\n", error.what());
    return 1;
  }
  return 0;
}
