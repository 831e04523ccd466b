// The stand-in ad network's look: its banner strip and its full-screen
// interstitial with a close control, for whichever renderer the back end uses.
//
// Everything is in the screen's logical units (density-independent points,
// the window's own size on the desktop), with the origin at the screen's
// top-left corner, above the letterboxed stage.
#pragma once

#include <string>

#include "platform/render/canvas.h"
#include "platform/stage/movie.h"
#include "platform/standin_ad_network.h"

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

// The banner strip: 320 x 50 at the top-left corner.
Rect adBannerRect();
// The interstitial's close control on a screen of the given logical size.
Rect adCloseRect(double screenW, double screenH);

// Draws the banner strip, when placed, and the interstitial, when showing,
// over whatever the canvas holds.
void paintBanner(Canvas& canvas, const AdLayerState& state);
void paintInterstitial(Canvas& canvas, const AdLayerState& state, double screenW, double screenH);

// What a touch begin at a screen point does to the ad layer.
enum class AdTouch {
  None,       // it goes on to the stage
  Swallowed,  // the ad layer took it (the banner, or the interstitial's body)
  Close,      // the interstitial's close control: close it
};
AdTouch adTouchAt(const AdLayerState& state, double x, double y, double screenW, double screenH);

}  // namespace kuis
