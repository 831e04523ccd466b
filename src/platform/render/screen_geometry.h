// Where a frame goes on a screen, for every back end alike: the output's size
// in device pixels and their density, the safe area (clear of a phone's notch
// and rounded corners) and the stage letterboxed into it.
#pragma once

#include "platform/core/letterbox.h"
#include "platform/stage/movie.h"

namespace kuis {

struct ScreenGeometry {
  int pixelW = 0, pixelH = 0;  // the output, in device pixels
  double pixelRatio = 1;       // device pixels per logical unit (CSS pixel, window point)
  Letterbox box;               // the stage, in logical units
  Rect adArea;                 // the safe area, in logical units: the ad layer's card and controls
  bool operator==(const ScreenGeometry& other) const;

  // The whole output in logical units, from its top-left corner.
  Rect screen() const { return Rect{0, 0, pixelW / pixelRatio, pixelH / pixelRatio}; }
  // The stage's letterbox in device pixels.
  Letterbox pixelBox() const {
    return Letterbox{box.scale * pixelRatio, box.offsetX * pixelRatio, box.offsetY * pixelRatio};
  }
};

// A screen of pixelW x pixelH device pixels at pixelRatio of them to a
// logical unit, whose logical width and height are width and height, with
// the stage fitted into the safe area: the screen less the insets (logical
// units) on each side.
struct SafeInsets {
  double top = 0, right = 0, bottom = 0, left = 0;
};
ScreenGeometry fitScreen(const Movie& movie, double width, double height, int pixelW, int pixelH,
                         double pixelRatio, const SafeInsets& safe = {});

}  // namespace kuis
