// kuis-shot FRAME OUT.png|OUT.svg [--size WxH] [--movie FILE] ...: see usageText().
#include <cstdio>
#include <string>
#include <vector>

#include "shot.h"
#include "svg_shot.h"

int main(int argc, char** argv) {
  using namespace kuis::shot;
  std::vector<std::string> args(argv + 1, argv + argc);
  // Help is looked for before anything is parsed, so it wins even when the rest of the line is
  // wrong.
  for (const auto& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs((usageText() + svgUsageText()).c_str(), stdout);
      return 0;
    }
  }
  ShotRequest request;
  SvgOptions svg;
  try {
    // Must run first: it takes the SVG options out of args, and parseCommandLine would refuse them
    // as unknown.
    svg = takeSvgOptions(args);
    request = parseCommandLine(args, KUIS_DEFAULT_MOVIE);
    if (!wantsSvg(request.output) && (!svg.liveTexts.empty() || !svg.idPrefix.empty())) {
      throw UsageError("--live-text and --id-prefix are for an OUT ending in .svg");
    }
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kuis-shot: %s\nTry 'kuis-shot --help' for more.\n", error.what());
    return 2;
  }
  try {
    if (wantsSvg(request.output)) {
      takeSvgShot(request, svg);
    } else {
      takeShot(request);
    }
  } catch (const UsageError& error) {
    std::fprintf(stderr, "kuis-shot: %s\nTry 'kuis-shot --help' for more.\n", error.what());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kuis-shot: %s\n", error.what());
    return 1;
  }
  return 0;
}
