/*
 * Repaints a stage on a canvas that still holds the last frame, touching only what changed where
 * that pays. draw lists the visible objects with their device-pixel bounds, compares the list with
 * the one it drew last, and paints either the changed regions or the whole output. paintRegion
 * rebuilds a region from the bars up to the ad layer, clipped to it. The canvas must therefore
 * keep its pixels between calls, and the list, screen and ads are remembered only after painting.
 */
#include "platform/render/stage_repainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/affine.h"
#include "platform/render/letterbox_bars.h"
#include "platform/render/picture_bounds.h"
#include "platform/render/stage_painter.h"

namespace kuis {

namespace {

// Past this many rectangles, or this share of the stage, one whole repaint
// costs less than the pieces.
constexpr std::size_t kMaxRegions = 6;
constexpr double kWholeShare = 0.5;

bool isEmpty(const Rect& r) {
  return !(r.w > 0) || !(r.h > 0);
}

// Out to whole pixels, and inside limit.
Rect wholePixels(const Rect& r, const Rect& limit) {
  if (isEmpty(r)) return Rect{};
  // Rounds outwards, so that a partly covered pixel belongs to the rectangle: x 10.2 with w 5.5
  // becomes 10 to 16.
  const double x0 = std::max(std::floor(r.x), limit.x);
  const double y0 = std::max(std::floor(r.y), limit.y);
  const double x1 = std::min(std::ceil(r.x + r.w), limit.x + limit.w);
  const double y1 = std::min(std::ceil(r.y + r.h), limit.y + limit.h);
  // What lies wholly outside the limit ends up with crossed edges and counts as empty.
  if (x1 <= x0 || y1 <= y0) return Rect{};
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only share an edge or a corner count as touching, so that neighbours are merged
// too.
bool touches(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool sameTransform(const Transform& p, const Transform& q) {
  return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.e == q.e && p.f == q.f;
}

}  // namespace

bool ScreenGeometry::operator==(const ScreenGeometry& o) const {
  return pixelW == o.pixelW && pixelH == o.pixelH && pixelRatio == o.pixelRatio &&
         box.scale == o.box.scale && box.offsetX == o.box.offsetX && box.offsetY == o.box.offsetY &&
         adArea.x == o.adArea.x && adArea.y == o.adArea.y && adArea.w == o.adArea.w &&
         adArea.h == o.adArea.h;
}

// Compares exactly, so the smallest change of place or alpha counts as a new look. The object
// pointer is left out because drawn_ keeps none.
bool StageRepainter::Item::sameLook(const Item& o) const {
  return serial == o.serial && picture == o.picture && text == o.text && alpha == o.alpha &&
         sameTransform(toOutput, o.toOutput);
}

Rect StageRepainter::inkBounds(Canvas& canvas, const Movie& movie, const StageObject& object) {
  Rect bounds;
  if (const Picture* picture = currentPicture(movie, object)) {
    // The bounds are in picture units and do not change when an object moves, so each picture is
    // measured once and found again by its address.
    auto found = pictureBounds_.find(picture);
    if (found == pictureBounds_.end()) {
      found = pictureBounds_.emplace(picture, pictureBounds(*picture, canvas)).first;
    }
    bounds = found->second;
  }
  // Measured anew each time, since the text can change from frame to frame; a text field may have
  // a picture as well, hence the union.
  if (object.kind() == ObjectKind::TextField && object.placement() != nullptr) {
    bounds = unite(bounds, textFieldBounds(object.text(), object.placement()->style,
                                           object.placement()->bounds, canvas));
  }
  return bounds;
}

std::vector<Rect> StageRepainter::damage() const {
  // Finds last frame's items by serial, which ties an object to its earlier look.
  std::unordered_map<std::uint64_t, const Item*> before;
  for (const Item& item : drawn_) before.emplace(item.serial, &item);
  std::vector<Rect> rects;
  auto add = [&rects](const Rect& r) {
    if (!isEmpty(r)) rects.push_back(r);
  };
  std::unordered_map<std::uint64_t, bool> present;
  for (const Item& item : items_) {
    present.emplace(item.serial, true);
    auto found = before.find(item.serial);
    if (found == before.end()) {
      add(item.bounds);
    } else if (!found->second->sameLook(item)) {
      // Both places are needed: the old one to bring back what the object covered, the new one to
      // show it.
      add(found->second->bounds);
      add(item.bounds);
    }
  }
  // Objects that have gone, or have faded to nothing, leave a place to be repainted without them.
  for (const Item& item : drawn_) {
    if (present.count(item.serial) == 0) add(item.bounds);
  }
  // Rectangles that touch become one, until none touch.
  for (bool merged = true; merged;) {
    // Starts over after each merge, because the larger rectangle may now touch one that was passed
    // before. Each merge removes a rectangle, so the loop ends.
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        if (touches(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  return rects;
}

void StageRepainter::paintRegion(Canvas& canvas, const Movie& movie, const AdLayerState& ads,
                                 const Rect& region) {
  // The outer clip keeps the whole shapes painted below from spilling onto pixels outside the
  // region, where they would be blended a second time.
  canvas.save();
  canvas.clipRect(region);
  for (const LetterboxBar& bar : bars_) {
    if (bar.rect.intersects(region)) canvas.fillRect(bar.rect, bar.color);
  }
  canvas.fillRect(stageRect_, movie.background);
  canvas.save();
  canvas.clipRect(stageRect_);
  for (const Item& item : items_) {
    // An item is skipped only if its padded bounds miss the region; unchanged items that reach
    // into it must be painted again, in their order.
    if (!item.bounds.intersects(region)) continue;
    canvas.save();
    canvas.transform(item.toOutput);
    if (item.alpha < 1) canvas.multiplyAlpha(item.alpha);
    if (item.picture != nullptr) paintPicture(canvas, *item.picture, movie.directory);
    if (item.object->kind() == ObjectKind::TextField && item.object->placement() != nullptr) {
      paintTextField(canvas, item.text, item.object->placement()->style,
                     item.object->placement()->bounds);
    }
    canvas.restore();
  }
  // Lifts the stage's clip but keeps the region's, since the interstitial may go beyond the stage.
  canvas.restore();
  if (ads.banner) {
    // In the stage's top-left corner, with the stage's scale.
    canvas.save();
    canvas.clipRect(stageRect_);
    // Goes from logical units to device pixels with the unrounded letterbox; the clip above holds
    // the banner to the stage's rounded edges.
    canvas.transform(
        compose(scaling(screen_.pixelRatio, screen_.pixelRatio), screen_.box.toScreen()));
    paintBanner(canvas, ads);
    canvas.restore();
  }
  if (ads.interstitial) {
    canvas.save();
    // The shift is in logical units, so it is applied before the scaling: an ad area at x 30 on a
    // ratio of 2 starts at device pixel 60.
    canvas.transform(compose(scaling(screen_.pixelRatio, screen_.pixelRatio),
                             translation(screen_.adArea.x, screen_.adArea.y)));
    paintInterstitial(canvas, ads, screen_.adArea.w, screen_.adArea.h);
    canvas.restore();
  }
  canvas.restore();
}

bool StageRepainter::draw(Canvas& canvas, const StagePlayer& stage, const AdLayerState& ads,
                          const ScreenGeometry& screen) {
  const Movie& movie = stage.movie();
  // Must be set before painting, as paintRegion reads its ratio, letterbox and ad area from here;
  // the same goes for stageRect_ and bars_ below.
  screen_ = screen;
  const Rect output{0, 0, static_cast<double>(screen.pixelW), static_cast<double>(screen.pixelH)};
  // The letterbox in device pixels: the stage's edges on whole pixels, as
  // the bars meet them.
  const Letterbox box{screen.box.scale * screen.pixelRatio, screen.box.offsetX * screen.pixelRatio,
                      screen.box.offsetY * screen.pixelRatio};
  const Transform toOutput = letterboxStageTransform(movie, box);
  stageRect_ = letterboxStageRect(movie, box);
  bars_ = letterboxBars(movie, box, output.w, output.h);

  items_.clear();
  stage.forEachVisible([&](const StageObject& object) {
    // A fully transparent object is left out of the list, so damage() treats fading out as leaving
    // and fading in as arriving.
    if (object.alpha() <= 0) return;
    Item item;
    item.serial = object.serial();
    item.picture = currentPicture(movie, object);
    item.object = &object;
    if (object.kind() == ObjectKind::TextField) item.text = object.text();
    item.toOutput = compose(toOutput, objectTransform(object));
    item.alpha = object.alpha();
    // A pixel more all round for antialiasing.
    Rect ink = transformRect(item.toOutput, inkBounds(canvas, movie, object));
    ink = Rect{ink.x - 1, ink.y - 1, ink.w + 2, ink.h + 2};
    // Limited to the stage, because objects are clipped to it when painted; one wholly outside
    // gets empty bounds and causes no damage.
    item.bounds = wholePixels(ink, stageRect_);
    items_.push_back(std::move(item));
  });

  // The first draw has no earlier frame to compare with, and a new screen or a change in the ads
  // is not traced to regions, so these repaint everything.
  bool whole =
      whole_ || !drawnScreen_ || !(*drawnScreen_ == screen) || !drawnAds_ || !(*drawnAds_ == ads);
  std::vector<Rect> regions;
  if (!whole) {
    // Objects that stay but change their order change what covers what.
    std::unordered_map<std::uint64_t, std::size_t> order;
    // Checks that the surviving objects still come in rising old positions. If 1, 2, 3 were drawn
    // and 1, 3, 2 come now, the positions read 0, 2, 1, and the drop from 2 to 1 asks for a whole
    // repaint.
    for (std::size_t i = 0; i < drawn_.size(); ++i) order.emplace(drawn_[i].serial, i);
    std::size_t last = 0;
    for (const Item& item : items_) {
      auto found = order.find(item.serial);
      // New objects have no old position and do not disturb the order; damage() covers them.
      if (found == order.end()) continue;
      if (found->second < last) {
        whole = true;
        break;
      }
      last = found->second;
    }
  }
  if (!whole) {
    regions = damage();
    double area = 0;
    // The merged regions do not overlap, so their areas add up without counting a pixel twice. On
    // a stage of 400 x 300 pixels, more than 60000 changed pixels mean a whole repaint.
    for (const Rect& r : regions) area += r.w * r.h;
    whole = regions.size() > kMaxRegions || area > kWholeShare * stageRect_.w * stageRect_.h;
  }
  // The whole output, not just the stage, so that the bars are painted too.
  if (whole) regions = {output};

  for (const Rect& region : regions) paintRegion(canvas, movie, ads, region);

  repainted_ = regions;
  lastWhole_ = whole;
  whole_ = false;
  drawnScreen_ = screen;
  drawnAds_ = ads;
  // Keeps this frame's list for the next comparison; the old list lands in items_ and is cleared
  // by the next draw.
  drawn_.swap(items_);
  // The pointers serve only while this frame is painted. Clearing them keeps the next draw from
  // reaching objects that may be gone by then.
  for (Item& item : drawn_) item.object = nullptr;
  // False means that nothing changed and the canvas was not painted on.
  return !regions.empty();
}

}  // namespace kuis
