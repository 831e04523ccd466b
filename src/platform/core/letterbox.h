// The letterbox: the stage scaled uniformly to fit a screen and centred in it,
// with bars on the two sides it does not fill.
#pragma once

#include <algorithm>

#include "platform/stage/movie.h"

namespace kuis {

struct Letterbox {
  double scale = 1;                 // screen units per stage unit
  double offsetX = 0, offsetY = 0;  // where the stage's top-left corner lands

  // Fits a stage of stageW x stageH into a screen of screenW x screenH.
  static Letterbox fit(double stageW, double stageH, double screenW, double screenH) {
    Letterbox box;
    if (stageW <= 0 || stageH <= 0 || screenW <= 0 || screenH <= 0) return box;
    box.scale = std::min(screenW / stageW, screenH / stageH);
    box.offsetX = (screenW - stageW * box.scale) / 2;
    box.offsetY = (screenH - stageH * box.scale) / 2;
    return box;
  }

  // Stage coordinates to screen coordinates.
  Transform toScreen() const { return Transform{scale, 0, 0, scale, offsetX, offsetY}; }
  // A screen point in stage coordinates (it may lie outside the stage, on a bar).
  Point toStage(double screenX, double screenY) const {
    return Point{(screenX - offsetX) / scale, (screenY - offsetY) / scale};
  }
};

}  // namespace kuis
