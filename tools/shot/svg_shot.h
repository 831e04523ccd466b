// kuis-shot's SVG output (an OUT that ends in .svg): the frame as a picture
// that a page shows before any script, font or module has arrived.
//
// The SVG's viewBox is the stage. The whole frame is composed as on a screen
// far larger than the stage on every side, so the scene goes on past the
// stage's edges as the bars of any screen shape show it; a page that sizes
// the SVG to its safe area (preserveAspectRatio meet, overflow visible) then
// shows what the game draws on that screen. Texts are glyph outlines.
//
// A live text field (--live-text NAME=CHARS) is drawn from glyphs of CHARS
// kept in the SVG's definitions, in a group that carries where its line
// goes and each glyph's advance, so that a page's script can set its text
// with no font. The group is drawn over the rest, unclipped.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shot.h"

namespace kuis::shot {

struct SvgOptions {
  std::map<std::string, std::string> liveTexts;  // text field name -> its characters
  std::string idPrefix;                          // put before every id of the SVG
};

bool wantsSvg(const std::filesystem::path& output);
// Takes the options only SVG output has out of args (which parseCommandLine
// then reads). Throws UsageError.
SvgOptions takeSvgOptions(std::vector<std::string>& args);
std::string svgUsageText();

// Draws the frame and writes the SVG. Throws as takeShot does; UsageError
// for a live text that names no text field of the frame.
void takeSvgShot(const ShotRequest& request, const SvgOptions& options);

// The SVG document's text, for tests.
std::string svgShot(const ShotRequest& request, const SvgOptions& options);

}  // namespace kuis::shot
