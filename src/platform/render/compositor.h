// The one compositor: draws the whole frame (frame_composition.h) onto a
// Canvas for every back end. On an output that keeps its pixels from one
// draw to the next (the desktop window's surface, the browser's canvas) it
// paints again only the rectangles that changed (damage_tracker.h), each
// clipped to whole device pixels, so that they come out as a whole repaint
// would draw them.
#pragma once

#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/damage_tracker.h"
#include "platform/render/frame_composition.h"

namespace kuis {

class Compositor {
 public:
  // Draws what changed since the last draw onto canvas, whose transform is
  // the identity on device pixels and whose pixels are the last draw's.
  // Says whether it drew anything.
  bool draw(Canvas& canvas, const StagePlayer& stage, const AdLayerState& ads,
            const ScreenGeometry& screen);
  // The next draw draws the whole output (its pixels were lost).
  void invalidate() { damage_.invalidate(); }

  // The rectangles of device pixels that the last draw drew: the whole
  // output when lastWasWhole(), none when nothing changed.
  const std::vector<Rect>& lastRepaint() const { return repainted_; }
  bool lastWasWhole() const { return damage_.lastWasWhole(); }

 private:
  FrameComposition frame_;
  DamageTracker damage_;
  std::vector<Rect> repainted_;
};

// Draws the whole frame onto canvas (transform the identity on device
// pixels), whatever it held: for outputs drawn once, such as a screenshot.
void drawWholeFrame(Canvas& canvas, const StagePlayer& stage, const AdLayerState& ads,
                    const ScreenGeometry& screen);

}  // namespace kuis
