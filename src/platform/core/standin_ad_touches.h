// Where the stand-in network's ads lie on the screen, and the touch routing's
// view of them (AdLayer): the banner strip and the interstitial with its
// close control, as render/standin_ad_layer.h draws them. A touch that begins
// on either is the ads'; a press on the interstitial's close control closes
// it.
//
// The banner lies wholly inside the letterboxed stage, at its top-left
// corner, in stage units, so that whatever the screen's shape it never
// straddles a letterbox bar. The interstitial covers the whole screen, in the
// screen's logical units; its close control keeps to the ad layer's area.
#pragma once

#include <string>

#include "platform/core/ad_layer.h"
#include "platform/core/letterbox.h"
#include "platform/core/standin_ad_network.h"
#include "platform/stage/movie.h"

namespace kuis {

struct AdLayerState {
  bool banner = false;
  std::string bannerUnit;
  bool interstitial = false;
  std::string interstitialUnit;
  bool operator==(const AdLayerState&) const = default;
};

// What the network shows now.
AdLayerState adLayerState(const StandinAdNetwork& network);

// The banner strip in stage units: 320 x 50 at the stage's top-left corner.
Rect adBannerRect();
// The banner strip on a screen the stage is letterboxed into by box, in the
// box's screen units.
Rect adBannerScreenRect(const Letterbox& box);
// The interstitial's close control, in the logical units of an ad layer
// area screenW wide, from its top-left corner.
Rect adCloseRect(double screenW);

// What a touch begin at a screen point does to the ad layer.
enum class AdTouch {
  None,       // it goes on to the stage
  Swallowed,  // the ad layer took it (the banner, or the interstitial's body)
  Close,      // the interstitial's close control: close it
};
// x, y and screenW are in the screen's logical units, and box fits the stage
// to that screen. Only what shows counts, not the units.
AdTouch adTouchAt(const AdLayerState& state, double x, double y, double screenW,
                  const Letterbox& box);

// The network must outlive this.
class StandinAdTouches final : public AdLayer {
 public:
  explicit StandinAdTouches(StandinAdNetwork& network) : network_(network) {}

  std::uint64_t revision() const override { return network_.revision(); }
  bool hits(double x, double y, const ScreenLayout& screen) const override;
  void touch(TouchPhase phase, double x, double y, const ScreenLayout& screen) override;

 private:
  AdTouch at(double x, double y, const ScreenLayout& screen) const;

  StandinAdNetwork& network_;
};

}  // namespace kuis
