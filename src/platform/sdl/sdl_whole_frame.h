// One whole frame drawn straight from the vectors by cairo into a single
// texture the size of the output, with no texture per picture.
//
// For the launch's first frame: drawing every picture at once is less than
// half the work of rasterising each apart, uploading it and composing, which
// pays off only from the second frame on. The picture is the same as
// SdlStageRenderer's, give or take a level of rounding on antialiased edges.
#pragma once

#include <SDL.h>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/stage_player.h"

namespace kuis {

// Draws the stage, letterboxed in its bars (letterbox_bars.h), and the ad
// layer over the renderer's whole output of pixelW x pixelH pixels;
// pixelsPerPoint converts the interstitial's logical units to pixels. Does
// not present. False, with nothing drawn, when the renderer cannot make the
// texture.
bool drawWholeFrame(SDL_Renderer* renderer, const StagePlayer& stage, const AdLayerState& ads,
                    int pixelW, int pixelH, double pixelsPerPoint, CairoImages& images);

}  // namespace kuis
