// The stand-in ad network's look: its banner strip and its full-screen
// interstitial with a close control, for whichever renderer the back end uses.
//
// The banner lies wholly inside the letterboxed stage, at its top-left
// corner, where the artwork keeps the band for it (iklan2): it is drawn in
// stage units with the stage's transform and scales with the stage, so that
// whatever the screen's shape it never straddles a letterbox bar. The
// interstitial covers the whole screen, bars too, in the screen's logical
// units (density-independent points, the window's own size on the desktop);
// its card and close control keep to the safe area.
#pragma once

#include <string>

#include "platform/core/letterbox.h"
#include "platform/core/standin_ad_network.h"
#include "platform/render/canvas.h"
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
// The interstitial's close control on a screen of the given logical size.
Rect adCloseRect(double screenW, double screenH);

// Draws the banner strip, when placed, in stage units (draw it with the
// stage's transform), over whatever the canvas holds.
void paintBanner(Canvas& canvas, const AdLayerState& state);
// Draws the interstitial, when showing, in the screen's logical units from
// its top-left corner: its shade over the whole screen, the bars and the
// safe area's edges too, and its card and close control inside area, the
// part of the screen the ad layer's controls keep to (adCloseRect's, from
// area's corner).
void paintInterstitial(Canvas& canvas, const AdLayerState& state, const Rect& area,
                       const Rect& screen);

// What a touch begin at a screen point does to the ad layer.
enum class AdTouch {
  None,       // it goes on to the stage
  Swallowed,  // the ad layer took it (the banner, or the interstitial's body)
  Close,      // the interstitial's close control: close it
};
// x, y, screenW and screenH are in the screen's logical units, and box fits
// the stage to that screen.
AdTouch adTouchAt(const AdLayerState& state, double x, double y, double screenW, double screenH,
                  const Letterbox& box);

}  // namespace kuis
