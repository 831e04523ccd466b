// The whole frame on a screen, composed in one place for every back end (the
// desktop's window, the browser's canvas, kuis-shot's pictures). From the
// bottom up:
//   - the bars around the letterboxed stage in the backdrop's colours
//     (letterbox_bars.h), with the backdrop's picture over them, so that the
//     scene carries on past the stage's edges;
//   - the stage's background colour;
//   - each visible object, clipped to the stage, except that an object whose
//     picture bleeds (a shade over the stage, say) reaches over the bars to
//     the screen's edges;
//   - the stand-in banner, in the stage;
//   - the stand-in interstitial, over the whole screen.
// A composition is built for one frame in device pixels, then painted whole
// or one region at a time onto a Canvas.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/canvas.h"
#include "platform/render/letterbox_bars.h"
#include "platform/render/screen_geometry.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/stage_player.h"

namespace kuis {

class FrameComposition {
 public:
  // One visible object of the frame and where its ink may land.
  struct Layer {
    std::uint64_t serial = 0;
    const Picture* picture = nullptr;
    const StageObject* object = nullptr;  // valid until the next build()
    std::string text;                     // a text field's text
    Transform toOutput;                   // the object's units to device pixels
    double alpha = 1;
    bool bleeds = false;  // reaches over the bars: clipped to the screen, not the stage
    Rect bounds;          // device pixels, whole, inside its clip
    // Drawn the same: the same object with the same picture, text, alpha and place.
    bool sameLook(const Layer& other) const;
  };

  // Composes the frame that the stage and the ad layer show now on a screen.
  // measure gives the widths of texts (the canvas the frame goes on). The
  // stage's movie must outlive the composition.
  void build(const StagePlayer& stage, const AdLayerState& ads, const ScreenGeometry& screen,
             Canvas& measure);

  // Paints the frame's pixels inside region (device pixels, whole) onto a
  // canvas whose transform is the identity on device pixels, clipped to the
  // region: they come out as a paint of the whole frame would give them.
  void paint(Canvas& canvas, const Rect& region) const;

  const Movie* movie() const { return movie_; }
  const ScreenGeometry& screen() const { return screen_; }
  const AdLayerState& ads() const { return ads_; }
  const std::vector<Layer>& layers() const { return layers_; }
  // The output and the stage on it, in device pixels.
  const Rect& output() const { return output_; }
  const Rect& stageRect() const { return stageRect_; }

 private:
  struct Ink {
    Rect bounds;  // in the picture's units
    bool bleeds = false;
  };
  const Ink& pictureInk(const Picture& picture, Canvas& measure);
  void paintLayer(Canvas& canvas, const Layer& layer) const;

  const Movie* movie_ = nullptr;
  ScreenGeometry screen_;
  AdLayerState ads_;
  Rect output_, stageRect_;
  Transform stageToOutput_;
  std::vector<LetterboxBar> bars_;
  const Picture* backdrop_ = nullptr;
  Rect screenOnStage_;  // the output in stage units, a pixel more all round
  std::vector<Layer> layers_;
  std::unordered_map<const Picture*, Ink> ink_;  // of movie_'s pictures
};

}  // namespace kuis
