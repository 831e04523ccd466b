/*
 * Works out by geometry alone whether a point of the screen falls on the interstitial, its close
 * control or the banner, and closes the interstitial when a press begins on that control. Hit
 * tests and touches share one lookup, which shifts the point into the ad area and asks the network
 * what shows at that moment, so no state is kept between calls.
 */
#include "platform/core/standin_ad_touches.h"

namespace kuis {

namespace {

constexpr double kCloseSize = 44;
constexpr double kCloseMargin = 12;

}  // namespace

AdLayerState adLayerState(const StandinAdNetwork& network) {
  AdLayerState state;
  state.banner = network.bannerPlaced();
  if (state.banner) state.bannerUnit = network.bannerUnit();
  state.interstitial = network.interstitialShowing();
  if (state.interstitial) state.interstitialUnit = network.shownUnit();
  return state;
}

Rect adBannerRect() {
  return Rect{0, 0, StandinAdNetwork::kBannerWidth, StandinAdNetwork::kBannerHeight};
}

// At scale 2 with offsets 10 and 20, the strip starts at (10, 20) and measures 640 x 100.
Rect adBannerScreenRect(const Letterbox& box) {
  const Rect r = adBannerRect();
  return Rect{box.offsetX + r.x * box.scale, box.offsetY + r.y * box.scale, r.w * box.scale,
              r.h * box.scale};
}

// Not scaled with the stage: in an area 400 wide it spans x 344 to 388 and y 12 to 56.
Rect adCloseRect(double screenW) {
  return Rect{screenW - kCloseMargin - kCloseSize, kCloseMargin, kCloseSize, kCloseSize};
}

AdTouch adTouchAt(const AdLayerState& state, double x, double y, double screenW,
                  const Letterbox& box) {
  // Tested before the banner, since the interstitial takes every point, even one where the banner
  // lies.
  if (state.interstitial) {
    return adCloseRect(screenW).contains(x, y) ? AdTouch::Close : AdTouch::Swallowed;
  }
  if (state.banner && adBannerScreenRect(box).contains(x, y)) return AdTouch::Swallowed;
  return AdTouch::None;
}

AdTouch StandinAdTouches::at(double x, double y, const ScreenLayout& screen) const {
  // The ad layer's own coordinates start at its area's corner; the stage's
  // letterbox, where the banner lies, moves with them.
  const Rect& area = screen.adArea;
  // The box and the point shift by the same corner, so the banner keeps its place relative to the
  // touch.
  const Letterbox inArea{screen.box.scale, screen.box.offsetX - area.x,
                         screen.box.offsetY - area.y};
  // What shows is enough; the units' names are not copied for every press.
  AdLayerState showing;
  showing.banner = network_.bannerPlaced();
  showing.interstitial = network_.interstitialShowing();
  return adTouchAt(showing, x - area.x, y - area.y, area.w, inArea);
}

bool StandinAdTouches::hits(double x, double y, const ScreenLayout& screen) const {
  return at(x, y, screen) != AdTouch::None;
}

void StandinAdTouches::touch(TouchPhase phase, double x, double y, const ScreenLayout& screen) {
  // Sliding onto the control after pressing elsewhere closes nothing.
  if (phase == TouchPhase::Begin && at(x, y, screen) == AdTouch::Close) network_.close();
}

}  // namespace kuis
