/*
 * Turns a fitted letterbox into pixel-exact pieces: the stage's rectangle, the coloured bars
 * around it and the transform that draws the stage between them. letterboxStageRect rounds the
 * stage's edges, and the other two functions start from its result, so that bars and stage meet on
 * the same whole units. Bars are cut from the stage's rounded edges outwards to the screen's.
 */
#include "platform/render/letterbox_bars.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kuis {

namespace {

Color opaque(Color c) {
  c.a = 255;
  return c;
}

}  // namespace

Rect letterboxStageRect(const Movie& movie, const Letterbox& box) {
  const double left = std::round(box.offsetX), top = std::round(box.offsetY);
  // Rounds the far edge itself, not the width: an offset of 10.4 and a scaled width of 100.3 give
  // edges 10 and 111, so w is 101, where a rounded width would stop at 110.
  const double right = std::round(box.offsetX + movie.width * box.scale);
  const double bottom = std::round(box.offsetY + movie.height * box.scale);
  return Rect{left, top, right - left, bottom - top};
}

std::vector<LetterboxBar> letterboxBars(const Movie& movie, const Letterbox& box, double screenW,
                                        double screenH) {
  const Rect stage = letterboxStageRect(movie, box);
  const Color above = opaque(movie.backdrop ? movie.backdrop->above : movie.background);
  const Color below = opaque(movie.backdrop ? movie.backdrop->below : movie.background);
  const double bottom = stage.y + stage.h, right = stage.x + stage.w;
  // Where the horizon meets the side bars, on a whole screen unit.
  double horizon = stage.y;
  if (movie.backdrop) {
    // A horizon above or below the stage is clamped to its edge, which leaves one of the two side
    // pieces with no height, and add drops it.
    horizon =
        std::clamp(std::round(box.offsetY + movie.backdrop->horizon * box.scale), stage.y, bottom);
  }

  std::vector<LetterboxBar> bars;
  const auto add = [&](double x, double y, double w, double h, Color color) {
    if (w > 0 && h > 0) bars.push_back(LetterboxBar{Rect{x, y, w, h}, color});
  };
  add(0, 0, screenW, stage.y, above);
  add(0, bottom, screenW, screenH - bottom, below);
  for (const auto& [x, w] : {std::pair{0.0, stage.x}, std::pair{right, screenW - right}}) {
    if (above == below) {
      add(x, stage.y, w, stage.h, above);
    } else {
      add(x, stage.y, w, horizon - stage.y, above);
      add(x, horizon, w, bottom - horizon, below);
    }
  }
  return bars;
}

Transform letterboxStageTransform(const Movie& movie, const Letterbox& box) {
  const Rect stage = letterboxStageRect(movie, box);
  // An empty movie or a stage rounded away to nothing would divide by zero or flatten the drawing,
  // so the unrounded transform serves instead.
  if (!(movie.width > 0 && movie.height > 0 && stage.w > 0 && stage.h > 0)) return box.toScreen();
  return Transform{stage.w / movie.width, 0, 0, stage.h / movie.height, stage.x, stage.y};
}

}  // namespace kuis
