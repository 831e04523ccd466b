// The stand-in ad network's look: its banner strip and its full-screen
// interstitial with a close control, where core/standin_ad_touches.h places
// them, for whichever canvas the back end draws on.
//
// The banner lies wholly inside the letterboxed stage, at its top-left
// corner, where the artwork keeps the band for it (iklan2): it is drawn in
// stage units with the stage's transform and scales with the stage, so that
// whatever the screen's shape it never straddles a letterbox bar. The
// interstitial covers the whole screen, bars too, in the screen's logical
// units (density-independent points, the window's own size on the desktop);
// its card and close control keep to the safe area.
#pragma once

#include "platform/core/standin_ad_touches.h"
#include "platform/render/canvas.h"

namespace kuis {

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

}  // namespace kuis
