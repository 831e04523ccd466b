// kuis-sheet OUT.png [--columns N] [--title TEXT] PICTURE.png[=CAPTION] ...:
// see sheetUsageText().
#include <cstdio>
#include <string>
#include <vector>

#include "sheet.h"
#include "shot.h"

int main(int argc, char** argv) {
  using namespace kuis::shot;
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before parsing, so it works beside otherwise bad arguments.
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(sheetUsageText().c_str(), stdout);
      return 0;
    }
  }
  try {
    makeSheet(parseSheetCommandLine(args));
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kuis-sheet: %s\nTry 'kuis-sheet --help' for more.\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kuis-sheet: %s\n", error.what());
    return 1;
  }
  return 0;
}
