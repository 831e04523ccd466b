#include "platform/render/standin_ad_touches.h"

namespace kuis {

AdTouch StandinAdTouches::at(double x, double y, const ScreenLayout& screen) const {
  // The ad layer's own coordinates start at its area's corner; the stage's
  // letterbox, where the banner lies, moves with them.
  const Rect& area = screen.adArea;
  const Letterbox inArea{screen.box.scale, screen.box.offsetX - area.x,
                         screen.box.offsetY - area.y};
  return adTouchAt(adLayerState(network_), x - area.x, y - area.y, area.w, area.h, inArea);
}

bool StandinAdTouches::hits(double x, double y, const ScreenLayout& screen) const {
  return at(x, y, screen) != AdTouch::None;
}

void StandinAdTouches::touch(TouchPhase phase, double x, double y, const ScreenLayout& screen) {
  if (phase == TouchPhase::Begin && at(x, y, screen) == AdTouch::Close) network_.close();
}

}  // namespace kuis
