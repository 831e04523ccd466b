// kuis-shot's work: one frame of the movie drawn by the game's own painter
// into a PNG through a cairo image surface, with no display.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/affine.h"
#include "platform/render/screen_geometry.h"
#include "platform/stage/movie.h"

namespace kuis::shot {

// Bad usage; the message says what is wrong.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ShotRequest {
  std::string frame = "1";  // a frame number, or a label of the movie
  std::filesystem::path output;
  std::optional<std::filesystem::path> movie;  // unset: the game's own movie
  int width = 0, height = 0;                   // 0: the stage's size
  // Changes to the frame's objects before drawing, as the game would make them.
  std::vector<std::string> hide, show;
  std::map<std::string, std::string> texts;     // name -> text
  std::map<std::string, std::string> pictures;  // name -> named picture
  std::map<std::string, Point> positions;       // name -> stage position
  bool banner = false, interstitial = false;    // the stand-in ad layer
  double pixelRatio = 1;                        // pixels per logical unit
  SafeInsets safeArea;                          // logical units
};

std::string usageText();
// Reads the command line (without the program name). Throws UsageError.
ShotRequest parseCommandLine(const std::vector<std::string>& args, const std::string& defaultMovie);
// The frame a FRAME names: its number, or a label of the movie. Throws UsageError.
int frameNamed(const Movie& movie, const std::string& frame);
// Draws the frame and writes the PNG. Throws std::runtime_error (MovieError,
// StageError, FontError among them) naming what went wrong.
void takeShot(const ShotRequest& request);

}  // namespace kuis::shot
