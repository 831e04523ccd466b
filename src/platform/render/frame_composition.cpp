/*
 * Turns the stage, the ads and the screen geometry into a list of layers in output pixels, and
 * paints any region of that list. build() must come first: it works out the letterbox and gives
 * each visible object its transform, look and bounds. paint() then draws, from back to front, the
 * bars with their backdrop, the stage background, the layers, the banner and the interstitial.
 * Layers point at the stage's own objects, so these must still exist when paint() runs.
 */
#include "platform/render/frame_composition.h"

#include <algorithm>
#include <cmath>

#include "platform/render/affine.h"
#include "platform/render/picture_bounds.h"
#include "platform/render/stage_painter.h"

namespace kuis {

namespace {

// The negated comparisons make a NaN size count as empty.
bool isEmpty(const Rect& r) {
  return !(r.w > 0) || !(r.h > 0);
}

// Out to whole pixels, and inside limit.
Rect wholePixels(const Rect& r, const Rect& limit) {
  if (isEmpty(r)) return Rect{};
  // A span from 1.2 to 4.2 grows to 1 to 5, so that pixels covered in part are included.
  const double x0 = std::max(std::floor(r.x), limit.x);
  const double y0 = std::max(std::floor(r.y), limit.y);
  const double x1 = std::min(std::ceil(r.x + r.w), limit.x + limit.w);
  const double y1 = std::min(std::ceil(r.y + r.h), limit.y + limit.h);
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool sameTransform(const Transform& p, const Transform& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.e == q.e && p.f == q.f;
}

}  // namespace

// Transforms are compared exactly, so the slightest move counts as a new look. The object pointer
// is left out; the serial identifies the layer.
bool FrameComposition::Layer::sameLook(const Layer& o) const {
  return serial == o.serial && picture == o.picture && text == o.text && alpha == o.alpha &&
         bleeds == o.bleeds && sameTransform(toOutput, o.toOutput);
}

// Measures a picture on first use and keeps the result under its address, so an animation does not
// measure the same picture in every frame.
const FrameComposition::Ink& FrameComposition::pictureInk(const Picture& picture, Canvas& measure) {
  auto found = ink_.find(&picture);
  if (found == ink_.end()) {
    found =
        ink_.emplace(&picture, Ink{pictureBounds(picture, measure), pictureBleeds(picture)}).first;
  }
  return found->second;
}

void FrameComposition::build(const StagePlayer& stage, const AdLayerState& ads,
                             const ScreenGeometry& screen, Canvas& measure) {
  const Movie& movie = stage.movie();
  // Pictures of another movie may come at the addresses of this one's.
  if (movie_ != &movie) ink_.clear();
  movie_ = &movie;
  screen_ = screen;
  ads_ = ads;
  output_ = Rect{0, 0, static_cast<double>(screen.pixelW), static_cast<double>(screen.pixelH)};
  // In device pixels, the stage's edges on whole pixels, as the bars meet them.
  const Letterbox box = screen.pixelBox();
  stageToOutput_ = letterboxStageTransform(movie, box);
  stageRect_ = letterboxStageRect(movie, box);
  bars_ = letterboxBars(movie, box, output_.w, output_.h);
  backdrop_ = movie.backdrop && !movie.backdrop->picture.empty()
                  ? movie.findPicture(movie.backdrop->picture)
                  : nullptr;
  const Transform& s = stageToOutput_;
  // The output rectangle mapped back to stage units, with a pixel to spare on each side. With
  // scale 2, offset 100 and an output 1000 wide, it starts at (-1 - 100) / 2 = -50.5 and is 1002 /
  // 2 = 501 wide. A scale that is not positive cannot be inverted and gives an empty rectangle.
  screenOnStage_ = s.a > 0 && s.d > 0 ? Rect{(-1 - s.e) / s.a, (-1 - s.f) / s.d,
                                             (output_.w + 2) / s.a, (output_.h + 2) / s.d}
                                      : Rect{};

  layers_.clear();
  stage.forEachVisible([&](const StageObject& object) {
    // A fully faded object makes no layer, so to the damage tracker it has gone.
    if (object.alpha() <= 0) return;
    Layer layer;
    layer.serial = object.serial();
    layer.picture = currentPicture(movie, object);
    layer.object = &object;
    if (object.kind() == ObjectKind::TextField) layer.text = object.text();
    // Points go from the object to the stage, then from the stage to output pixels.
    layer.toOutput = compose(stageToOutput_, objectTransform(object));
    layer.alpha = object.alpha();
    Rect ink;
    if (layer.picture != nullptr) {
      const Ink& found = pictureInk(*layer.picture, measure);
      ink = found.bounds;
      layer.bleeds = found.bleeds;
    }
    if (object.kind() == ObjectKind::TextField && object.placement() != nullptr) {
      ink = unite(ink, textFieldBounds(object.text(), object.placement()->style,
                                       object.placement()->bounds, measure));
    }
    if (layer.bleeds) {
      // A bleeding picture may also paint over the bars, so its bounds cannot stop at the stage.
      layer.bounds = output_;
    } else {
      // A pixel more all round for antialiasing.
      const Rect r = transformRect(layer.toOutput, ink);
      layer.bounds = wholePixels(Rect{r.x - 1, r.y - 1, r.w + 2, r.h + 2}, stageRect_);
    }
    layers_.push_back(std::move(layer));
  });
}

void FrameComposition::paintLayer(Canvas& canvas, const Layer& layer) const {
  canvas.save();
  canvas.transform(layer.toOutput);
  if (layer.alpha < 1) canvas.multiplyAlpha(layer.alpha);
  if (layer.picture != nullptr) {
    if (layer.bleeds) {
      const BleedArea area{Rect{0, 0, movie_->width, movie_->height}, screenOnStage_,
                           objectTransform(*layer.object)};
      // Called directly because drawPicture has no way to pass the bleed area.
      paintPicture(canvas, *layer.picture, movie_->directory, &area);
    } else {
      canvas.drawPicture(*layer.picture, movie_->directory);
    }
  }
  const StageObject& object = *layer.object;
  if (object.kind() == ObjectKind::TextField && object.placement() != nullptr) {
    paintTextField(canvas, layer.text, object.placement()->style, object.placement()->bounds);
  }
  canvas.restore();
}

// The clip to region is what keeps the pixels outside it; the intersection tests below just skip
// work that would not show.
void FrameComposition::paint(Canvas& canvas, const Rect& region) const {
  if (movie_ == nullptr || isEmpty(region)) return;
  canvas.save();
  canvas.clipRect(region);
  for (const LetterboxBar& bar : bars_) {
    if (!bar.rect.intersects(region)) continue;
    canvas.fillRect(bar.rect, bar.color);
    if (backdrop_ != nullptr) {
      canvas.save();
      canvas.clipRect(bar.rect);
      // Each bar shows its own part of one backdrop laid out in stage coordinates, so the parts
      // line up across the bars.
      canvas.transform(stageToOutput_);
      paintPicture(canvas, *backdrop_, movie_->directory);
      canvas.restore();
    }
  }
  if (stageRect_.intersects(region)) canvas.fillRect(stageRect_, movie_->background);
  // Runs of layers that keep to the stage share one clip to it.
  bool clippedToStage = false;
  for (const Layer& layer : layers_) {
    if (!layer.bounds.intersects(region)) continue;
    // True when the clip is on but the layer bleeds, or off but the layer does not; either way it
    // must be switched. For the layers stage, stage, bleeding, stage it goes on, stays, goes off
    // and goes on again.
    if (clippedToStage == layer.bleeds) {
      if (clippedToStage) {
        canvas.restore();
      } else {
        canvas.save();
        canvas.clipRect(stageRect_);
      }
      clippedToStage = !clippedToStage;
    }
    paintLayer(canvas, layer);
  }
  // Closes a run that lasted to the final layer, so that saves and restores balance.
  if (clippedToStage) canvas.restore();
  if (ads_.banner && stageRect_.intersects(region)) {
    canvas.save();
    canvas.clipRect(stageRect_);
    canvas.transform(stageToOutput_);
    paintBanner(canvas, ads_);
    canvas.restore();
  }
  if (ads_.interstitial) {
    canvas.save();
    // The interstitial is laid out in screen units rather than stage units, so it is scaled by the
    // pixel ratio, and it is not clipped to the stage.
    canvas.transform(scaling(screen_.pixelRatio, screen_.pixelRatio));
    paintInterstitial(canvas, ads_, screen_.adArea, screen_.screen());
    canvas.restore();
  }
  canvas.restore();
}

}  // namespace kuis
