// The ads' part of the screen, as the core sees it: where a touch that begins
// on an ad belongs to the ad and not to the stage, and when the screen must
// be drawn again because what the ads show changed. A network whose ads show
// on the screen implements this beside AdNetwork; the game never sees it.
#pragma once

#include <cstdint>

#include "platform/core/letterbox.h"
#include "platform/stage/stage_player.h"

namespace kuis {

// Where things lie on the screen, in its logical units (density-independent
// points; the window's own size on the desktop).
struct ScreenLayout {
  Rect adArea;    // what the ads may cover: the window, or the page's safe area
  Letterbox box;  // the stage on the screen
};

class AdLayer {
 public:
  virtual ~AdLayer() = default;
  // Changes whenever what the ads show changes.
  virtual std::uint64_t revision() const = 0;
  // Whether a touch that begins at this point of the screen lands on an ad.
  virtual bool hits(double x, double y, const ScreenLayout& screen) const = 0;
  // A touch that began on an ad, each of its phases at its point of the
  // screen; the ads act on it as they do (a close control closes).
  virtual void touch(TouchPhase phase, double x, double y, const ScreenLayout& screen) = 0;
};

}  // namespace kuis
