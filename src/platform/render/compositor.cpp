/*
 * Builds the frame, then paints either the rectangles that changed or the whole output.
 */
#include "platform/render/compositor.h"

namespace kuis {

bool Compositor::draw(Canvas& canvas, const StagePlayer& stage, const AdLayerState& ads,
                      const ScreenGeometry& screen) {
  frame_.build(stage, ads, screen, canvas);
  // This also records the frame as shown, so every rectangle it returns must be painted.
  repainted_ = damage_.update(frame_);
  for (const Rect& region : repainted_) frame_.paint(canvas, region);
  return !repainted_.empty();
}

void drawWholeFrame(Canvas& canvas, const StagePlayer& stage, const AdLayerState& ads,
                    const ScreenGeometry& screen) {
  FrameComposition frame;
  frame.build(stage, ads, screen, canvas);
  frame.paint(canvas, frame.output());
}

}  // namespace kuis
