/*
 * Forwards drawing calls to the page, packing each colour into one 32-bit number and turning
 * alignments and path ops into the shared codes. Paths take one of two routes, chosen by handleOf:
 * a path that the constructor registered from the movie is made on the page at its first draw and
 * drawn by handle from then on, while any other is flattened by segments and sent whole at each
 * draw. The destructor gives the handles back.
 */
#include "platform/web/web_canvas.h"

#include "platform/web/web_boundary.h"
#include "platform/web/web_host.h"

namespace kuis {

namespace {

// Red goes in the top byte and alpha in the lowest: r 255, g 128, b 0, a 255 gives 0xFF8000FF.
// Widening to unsigned before the shift keeps a red of 128 or more out of a signed int's sign bit.
std::uint32_t rgba(Color c) {
  return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
         (static_cast<std::uint32_t>(c.b) << 8) | c.a;
}

int alignCode(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return web::kAlignCenter;
    case TextAlign::Right:
      return web::kAlignRight;
    case TextAlign::Left:
      break;
  }
  return web::kAlignLeft;
}

// A double, because the op travels in the same array as the coordinates.
double opCode(PathSegment::Op op) {
  switch (op) {
    case PathSegment::Op::MoveTo:
      return web::kPathMoveTo;
    case PathSegment::Op::LineTo:
      return web::kPathLineTo;
    case PathSegment::Op::CubicTo:
      return web::kPathCubicTo;
    case PathSegment::Op::Close:
      break;
  }
  return web::kPathClose;
}

}  // namespace

void WebCanvas::reset() {
  kuis_host_canvas_reset();
}
void WebCanvas::save() {
  kuis_host_canvas_save();
}
void WebCanvas::restore() {
  kuis_host_canvas_restore();
}
void WebCanvas::transform(const Transform& t) {
  kuis_host_canvas_transform(t.a, t.b, t.c, t.d, t.e, t.f);
}
void WebCanvas::multiplyAlpha(double alpha) {
  kuis_host_canvas_alpha(alpha);
}
void WebCanvas::clipRect(const Rect& r) {
  kuis_host_canvas_clip(r.x, r.y, r.w, r.h);
}
void WebCanvas::fillRect(const Rect& r, Color color) {
  kuis_host_canvas_fill_rect(r.x, r.y, r.w, r.h, rgba(color));
}

// Only registers the paths, each with handle 0; the page is not called until one is drawn.
WebCanvas::WebCanvas(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
  if (!movie_) return;
  // References throughout: the keys are the addresses of the movie's own vectors, and a copy's
  // address would never match the path passed in at a draw.
  for (const auto& [id, picture] : movie_->pictures) {
    for (const Shape& shape : picture.shapes) {
      if (shape.kind == Shape::Kind::Path && !shape.path.empty()) handles_.emplace(&shape.path, 0);
    }
  }
}

WebCanvas::~WebCanvas() {
  for (const auto& [path, handle] : handles_) {
    // Still 0 means the path was never drawn, so the page has nothing to release.
    if (handle != 0) kuis_host_path_release(handle);
  }
}

// The result is scratch_ itself, valid only until the next call. All six coordinates are copied
// whatever the op, to keep the stride fixed: 3 segments give 21 doubles, yet the count sent to the
// page is 3.
const std::vector<double>& WebCanvas::segments(const std::vector<PathSegment>& path) {
  scratch_.clear();
  for (const PathSegment& s : path) {
    scratch_.push_back(opCode(s.op));
    scratch_.insert(scratch_.end(), s.pts, s.pts + 6);
  }
  return scratch_;
}

// Looks the path up by address, not by content, so an equal path held elsewhere gets 0.
int WebCanvas::handleOf(const std::vector<PathSegment>& path) {
  const auto found = handles_.find(&path);
  if (found == handles_.end()) return 0;
  // The page never hands out 0, which leaves it free to mean "not made yet" here and "not the
  // movie's" to the callers.
  if (found->second == 0) {
    found->second = kuis_host_path_make(segments(path).data(), static_cast<int>(path.size()));
    ++made_;
  }
  return found->second;
}

void WebCanvas::fillPath(const std::vector<PathSegment>& path, Color color) {
  if (path.empty()) return;
  if (const int handle = handleOf(path)) {
    kuis_host_path_fill(handle, rgba(color));
  } else {
    kuis_host_path_fill_once(segments(path).data(), static_cast<int>(path.size()), rgba(color));
  }
}

void WebCanvas::strokePath(const std::vector<PathSegment>& path, Color color, double width) {
  if (path.empty()) return;
  if (const int handle = handleOf(path)) {
    kuis_host_path_stroke(handle, rgba(color), width);
  } else {
    kuis_host_path_stroke_once(segments(path).data(), static_cast<int>(path.size()), rgba(color),
                               width);
  }
}

void WebCanvas::fillText(std::string_view text, double x, double y, const TextStyle& style) {
  if (text.empty() || style.size <= 0) return;
  kuis_host_text_fill(text.data(), static_cast<int>(text.size()), x, y, style.size,
                      style.bold ? 1 : 0, alignCode(style.align), rgba(style.color));
}

double WebCanvas::measureText(std::string_view text, const TextStyle& style) {
  if (text.empty()) return 0;
  return kuis_host_text_measure(text.data(), static_cast<int>(text.size()), style.size,
                                style.bold ? 1 : 0);
}

void WebCanvas::drawImage(const std::string& path, const Rect& box) {
  if (box.w <= 0 || box.h <= 0) return;
  kuis_host_image_draw(path.data(), static_cast<int>(path.size()), box.x, box.y, box.w, box.h);
}

}  // namespace kuis
