#include "platform/render/cairo/picture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "platform/render/picture_bounds.h"
#include "platform/render/stage_painter.h"

namespace kuis {

namespace {

// Fewer device pixels than this are drawn from their shapes as quickly as
// copied.
constexpr double kMinPixels = 64 * 64;
// Places pictures were drawn in once, remembered to know them again.
constexpr std::size_t kMaxSeen = 4096;
// Cairo's largest image surface, and corners on the output far inside an
// int's range.
constexpr double kMaxSide = 32767;
constexpr double kMinCorner = std::numeric_limits<int>::min() / 2;
constexpr double kMaxCorner = std::numeric_limits<int>::max() / 2;

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

std::uint32_t alphaAt(const unsigned char* data, int stride, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride)[x] >>
         24;
}

// The smallest box holding every pixel with any ink, found from the edges
// inwards: the clear margin is read, not the inside.
Box inkBox(cairo_surface_t* surface) {
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const auto clearRow = [&](int y, int x0, int x1) {
    for (int x = x0; x < x1; ++x) {
      if (alphaAt(data, stride, x, y) != 0) return false;
    }
    return true;
  };
  const auto clearColumn = [&](int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      if (alphaAt(data, stride, x, y) != 0) return false;
    }
    return true;
  };
  int y0 = 0, y1 = h, x0 = 0, x1 = w;
  while (y0 < y1 && clearRow(y0, 0, w)) ++y0;
  while (y1 > y0 && clearRow(y1 - 1, 0, w)) --y1;
  while (x0 < x1 && clearColumn(x0, y0, y1)) ++x0;
  while (x1 > x0 && clearColumn(x1 - 1, y0, y1)) --x1;
  return y1 <= y0 || x1 <= x0 ? Box{} : Box{x0, y0, x1 - x0, y1 - y0};
}

bool opaque(cairo_surface_t* surface, const Box& box) {
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  for (int y = box.y; y < box.y + box.h; ++y) {
    for (int x = box.x; x < box.x + box.w; ++x) {
      if (alphaAt(data, stride, x, y) != 0xff) return false;
    }
  }
  return true;
}

}  // namespace

std::size_t CairoPictureCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>()(k.picture);
  for (const double v : {k.scaleX, k.scaleY, k.fractionX, k.fractionY}) {
    h = h * 1099511628211u ^ std::hash<double>()(v);
  }
  return h;
}

CairoPictureCache::CairoPictureCache(std::size_t budgetBytes)
    : budget_(budgetBytes),
      measureSurface_(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)),
      measure_(cairo_create(measureSurface_)) {}

CairoPictureCache::~CairoPictureCache() {
  clear();
  cairo_destroy(measure_);
  cairo_surface_destroy(measureSurface_);
}

void CairoPictureCache::release(Entry& entry) {
  if (entry.pixels != entry.owner) cairo_surface_destroy(entry.pixels);
  cairo_surface_destroy(entry.owner);
  entry.pixels = entry.owner = nullptr;
}

void CairoPictureCache::clear() {
  for (auto& [key, entry] : entries_) release(entry);
  entries_.clear();
  uses_.clear();
  ink_.clear();
  runs_.clear();
  seen_.clear();
  bytes_ = 0;
}

void CairoPictureCache::evict() {
  while (bytes_ > budget_ && !uses_.empty()) {
    auto found = entries_.find(uses_.back());
    uses_.pop_back();
    bytes_ -= found->second.bytes;
    release(found->second);
    entries_.erase(found);
  }
}

const Rect& CairoPictureCache::inkOf(const Picture& picture) {
  auto found = ink_.find(&picture);
  if (found == ink_.end()) {
    CairoCanvas measure(measure_, nullptr);
    found = ink_.emplace(&picture, pictureBounds(picture, measure)).first;
  }
  return found->second;
}

const std::vector<CairoPictureCache::Run>& CairoPictureCache::runsOf(const Picture& picture) {
  auto found = runs_.find(&picture);
  if (found != runs_.end()) return found->second;
  std::vector<Run> runs;
  for (const Shape& shape : picture.shapes) {
    const bool text = shape.kind == Shape::Kind::Text;
    if (runs.empty() || runs.back().text != text)
      runs.push_back(Run{Picture{picture.id, {}}, text});
    runs.back().shapes.shapes.push_back(shape);
  }
  return runs_.emplace(&picture, std::move(runs)).first->second;
}

bool CairoPictureCache::draw(Canvas& canvas, cairo_t* cr, const Picture& picture,
                             const std::string& imageDir, CairoImages* images) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return false;
  const std::vector<Run>& runs = runsOf(picture);
  if (runs.size() == 1 && !runs[0].text) return keep(cr, m, picture, imageDir, images);
  // Cairo puts a text's glyphs on whole pixels by where they fall on the
  // surface it draws on: on a picture's own pixels they may land a pixel off
  // where they land on the screen. Texts are drawn where they go, and the
  // runs of shapes between them kept.
  for (const Run& run : runs) {
    if (run.text || !keep(cr, m, run.shapes, imageDir, images)) {
      paintPicture(canvas, run.shapes, imageDir);
    }
  }
  return true;
}

bool CairoPictureCache::keep(cairo_t* cr, const cairo_matrix_t& m, const Picture& picture,
                             const std::string& imageDir, CairoImages* images) {
  if (!std::isfinite(m.xx) || !std::isfinite(m.yy) || !std::isfinite(m.x0) ||
      !std::isfinite(m.y0)) {
    return false;
  }
  const Rect& ink = inkOf(picture);
  if (!(ink.w * m.xx * ink.h * m.yy >= kMinPixels)) return false;
  const double wholeX = std::floor(m.x0), wholeY = std::floor(m.y0);
  const Key key{&picture, m.xx, m.yy, m.x0 - wholeX, m.y0 - wholeY};

  auto found = entries_.find(key);
  if (found != entries_.end()) {
    uses_.splice(uses_.begin(), uses_, found->second.use);
  } else if (seen_.insert(key).second) {
    // Kept from its second draw in the same place on: something that moves
    // (a dragged ball, a tween) is drawn somewhere else each frame, and
    // making pixels for it would only cost more than its shapes.
    if (seen_.size() > kMaxSeen) {
      seen_.clear();
      seen_.insert(key);
    }
    return false;
  } else {
    // The ink's device pixels, a pixel more all round for antialiasing;
    // reckoned in doubles, since a movie may scale or place a picture
    // anywhere, and kept only where they fit an image surface.
    const double left = key.fractionX + ink.x * m.xx, top = key.fractionY + ink.y * m.yy;
    const double x0 = std::floor(left) - 1, y0 = std::floor(top) - 1;
    const double x1 = std::ceil(left + ink.w * m.xx) + 1, y1 = std::ceil(top + ink.h * m.yy) + 1;
    if (!(wholeX + x0 >= kMinCorner && wholeY + y0 >= kMinCorner && wholeX + x1 <= kMaxCorner &&
          wholeY + y1 <= kMaxCorner && x1 - x0 <= kMaxSide && y1 - y0 <= kMaxSide && x1 > x0 &&
          y1 > y0)) {
      return false;
    }
    const int x = static_cast<int>(x0), y = static_cast<int>(y0);
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (bytes > budget_ / 2) return false;
    cairo_surface_t* owner = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(owner) != CAIRO_STATUS_SUCCESS) {
      // Out of memory: drawn from its shapes.
      cairo_surface_destroy(owner);
      return false;
    }
    cairo_t* raster = cairo_create(owner);
    {
      CairoCanvas canvas(raster, images);
      canvas.transform(Transform{m.xx, 0, 0, m.yy, key.fractionX - x, key.fractionY - y});
      paintPicture(canvas, picture, imageDir);
    }
    cairo_destroy(raster);
    cairo_surface_flush(owner);
    Entry entry;
    entry.owner = entry.pixels = owner;
    entry.x = x;
    entry.y = y;
    // An opaque picture (a background) is copied as it is, not blended: far
    // quicker, and the same pixels. Its clear margin is left out.
    const Box box = inkBox(owner);
    if (box.w > 0 && opaque(owner, box)) {
      const int stride = cairo_image_surface_get_stride(owner);
      unsigned char* at = cairo_image_surface_get_data(owner) +
                          static_cast<std::size_t>(box.y) * stride +
                          static_cast<std::size_t>(box.x) * 4;
      cairo_surface_t* rgb =
          cairo_image_surface_create_for_data(at, CAIRO_FORMAT_RGB24, box.w, box.h, stride);
      if (cairo_surface_status(rgb) == CAIRO_STATUS_SUCCESS) {
        entry.pixels = rgb;
        entry.x += box.x;
        entry.y += box.y;
      } else {
        cairo_surface_destroy(rgb);
      }
    }
    entry.bytes = bytes;
    uses_.push_front(key);
    entry.use = uses_.begin();
    found = entries_.emplace(key, entry).first;
    bytes_ += bytes;
  }
  const Entry& entry = found->second;
  const double x = wholeX + entry.x, y = wholeY + entry.y;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, entry.pixels, x, y);
  cairo_new_path(cr);
  cairo_rectangle(cr, x, y, cairo_image_surface_get_width(entry.pixels),
                  cairo_image_surface_get_height(entry.pixels));
  cairo_fill(cr);
  cairo_restore(cr);
  // Not the entry just drawn: it stays until another is made.
  if (bytes_ > budget_) {
    const Key drawn = key;
    uses_.remove(drawn);
    evict();
    uses_.push_front(drawn);
    entries_.find(drawn)->second.use = uses_.begin();
  }
  return true;
}

}  // namespace kuis
