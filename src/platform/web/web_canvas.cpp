#include "platform/web/web_canvas.h"

#include <cstring>

#include "platform/web/web_boundary.h"
#include "platform/web/web_host.h"

namespace kuis {

namespace {

std::uint32_t rgba(Color c) {
  return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
         (static_cast<std::uint32_t>(c.b) << 8) | c.a;
}

// FNV-1a over the segments' bytes.
std::uint64_t hashOf(const std::vector<PathSegment>& path) {
  std::uint64_t h = 1469598103934665603ull;
  for (const PathSegment& s : path) {
    unsigned char bytes[sizeof s.pts + 1];
    bytes[0] = static_cast<unsigned char>(s.op);
    std::memcpy(bytes + 1, s.pts, sizeof s.pts);
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  }
  return h;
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

int WebCanvas::pathHandle(const std::vector<PathSegment>& path) {
  // The address and the contents both: a temporary path that happens to lie
  // where another lay is not taken for it.
  const Key key{path.data(), path.size(), hashOf(path)};
  if (auto found = paths_.find(key); found != paths_.end()) return found->second;
  scratch_.clear();
  for (const PathSegment& s : path) {
    scratch_.push_back(opCode(s.op));
    scratch_.insert(scratch_.end(), s.pts, s.pts + 6);
  }
  const int handle = kuis_host_path_make(scratch_.data(), static_cast<int>(path.size()));
  paths_.emplace(key, handle);
  return handle;
}

void WebCanvas::fillPath(const std::vector<PathSegment>& path, Color color) {
  if (path.empty()) return;
  kuis_host_path_fill(pathHandle(path), rgba(color));
}

void WebCanvas::strokePath(const std::vector<PathSegment>& path, Color color, double width) {
  if (path.empty()) return;
  kuis_host_path_stroke(pathHandle(path), rgba(color), width);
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
