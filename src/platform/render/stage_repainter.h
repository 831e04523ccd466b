// Draws the stage and the stand-in ad layer onto a Canvas that keeps its
// pixels from one draw to the next (a browser's canvas), redrawing only the
// rectangles where something changed since the last draw.
//
// Each visible object is an item with the bounds of its ink (picture_bounds.h)
// on the output. A rectangle is redrawn from the bottom up (the bars of
// letterbox_bars.h, the stage's
// background, every item that reaches into it, the ad layer), clipped to
// whole output pixels, so that it comes out as a whole repaint would draw it.
// The whole output is drawn when the screen, the ad layer or the order of the
// objects changed, after invalidate(), or when the changes cover much of it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/letterbox.h"
#include "platform/render/canvas.h"
#include "platform/render/letterbox_bars.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/stage_player.h"

namespace kuis {

// Where things go on the output.
struct ScreenGeometry {
  int pixelW = 0, pixelH = 0;  // the output, in device pixels
  double pixelRatio = 1;       // device pixels per logical unit
  Letterbox box;               // the stage in logical units
  Rect adArea;                 // the ad layer's screen, in logical units
  bool operator==(const ScreenGeometry& other) const;
};

class StageRepainter {
 public:
  // Draws what changed since the last draw onto canvas, whose transform is
  // the identity on device pixels. Says whether it drew anything.
  bool draw(Canvas& canvas, const StagePlayer& stage, const AdLayerState& ads,
            const ScreenGeometry& screen);
  // The next draw draws the whole output (its pixels were lost).
  void invalidate() { whole_ = true; }

  // The rectangles of device pixels that the last draw drew; the whole
  // output when lastWasWhole().
  const std::vector<Rect>& lastRepaint() const { return repainted_; }
  bool lastWasWhole() const { return lastWhole_; }

 private:
  struct Item {
    std::uint64_t serial = 0;
    const Picture* picture = nullptr;
    const StageObject* object = nullptr;  // valid during its draw only
    std::string text;                     // text fields
    Transform toOutput;                   // object units to device pixels
    double alpha = 1;
    Rect bounds;  // device pixels, whole, clipped to the stage
    bool sameLook(const Item& other) const;
  };

  Rect inkBounds(Canvas& canvas, const Movie& movie, const StageObject& object);
  std::vector<Rect> damage() const;
  void paintRegion(Canvas& canvas, const Movie& movie, const AdLayerState& ads, const Rect& region);

  std::vector<Item> items_, drawn_;
  std::unordered_map<const Picture*, Rect> pictureBounds_;
  ScreenGeometry screen_;
  Rect stageRect_;                  // device pixels
  std::vector<LetterboxBar> bars_;  // device pixels
  std::optional<ScreenGeometry> drawnScreen_;
  std::optional<AdLayerState> drawnAds_;
  bool whole_ = true, lastWhole_ = false;
  std::vector<Rect> repainted_;
};

}  // namespace kuis
