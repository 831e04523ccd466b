// The bars around a letterboxed stage and their colours, for every back end:
// the desktop window, the screenshot tool and the browser fill the same
// rectangles with the same colours.
//
// With a backdrop (Movie::backdrop) the bars carry the scene on past the
// stage: bars above the stage take its `above` colour, bars below take
// `below`, and the side bars of a wide screen take `above` down to the
// horizon and `below` beneath it (and the backdrop's picture, if any, goes
// over them: frame_composition.h). Without one, every bar takes the stage's
// background colour.
#pragma once

#include <vector>

#include "platform/core/letterbox.h"
#include "platform/stage/movie.h"

namespace kuis {

struct LetterboxBar {
  Rect rect;    // in screen units, whole numbers
  Color color;  // opaque
  bool operator==(const LetterboxBar& other) const {
    return rect.x == other.rect.x && rect.y == other.rect.y && rect.w == other.rect.w &&
           rect.h == other.rect.h && color == other.color;
  }
};

// The stage's rectangle on the screen with its edges rounded to whole
// screen units: what the bars leave free.
Rect letterboxStageRect(const Movie& movie, const Letterbox& box);

// The bars that, with letterboxStageRect, tile a screen of screenW x screenH
// (whole screen units, box fitted to it): none of them empty, none
// overlapping, in the order above, below, left side, right side (a side in
// two, above the horizon and below it, where the colours differ).
std::vector<LetterboxBar> letterboxBars(const Movie& movie, const Letterbox& box, double screenW,
                                        double screenH);

// Stage units to screen units for a renderer that draws the whole stage in
// one go (a vector canvas): the box's scale and centring, stretched by less
// than a screen unit across the stage so that its edges land exactly on
// letterboxStageRect's. No edge pixel is then shared between the stage and
// a bar, which antialiasing would blend into a seam of neither's colour.
Transform letterboxStageTransform(const Movie& movie, const Letterbox& box);

}  // namespace kuis
