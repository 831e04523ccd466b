// What to paint again of an output that keeps its pixels (the desktop
// window's surface, the browser's canvas) so that it shows a new frame: the
// rectangles where the frame's layers changed since the one it shows.
//
// A layer that stays with the same look keeps its pixels; one that came, went
// or changed its look (picture, text, alpha, place) is painted again where it
// was and where it is. The whole output is painted when the screen, the movie,
// the ad layer or the order of the layers changed, after invalidate(), or
// when the changes cover much of the stage.
#pragma once

#include <optional>
#include <vector>

#include "platform/render/frame_composition.h"

namespace kuis {

class DamageTracker {
 public:
  // The rectangles of device pixels (whole, not touching one another) to
  // paint of frame so that the output, which shows the frame last given
  // here, shows this one: empty when nothing changed. Remembers frame as the
  // one the output shows.
  std::vector<Rect> update(const FrameComposition& frame);
  // The output lost its pixels: the next update() gives all of it.
  void invalidate() { whole_ = true; }
  // Whether the last update() gave the whole output.
  bool lastWasWhole() const { return lastWhole_; }

 private:
  std::vector<Rect> changes(const FrameComposition& frame) const;

  std::vector<FrameComposition::Layer> shown_;  // their objects are gone: never read
  const Movie* shownMovie_ = nullptr;
  std::optional<ScreenGeometry> shownScreen_;
  std::optional<AdLayerState> shownAds_;
  bool whole_ = true, lastWhole_ = false;
};

}  // namespace kuis
