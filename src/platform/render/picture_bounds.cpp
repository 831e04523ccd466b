/*
 * Works out rectangles that enclose what pictures and text fields draw, without drawing them. Each
 * shape or line is bounded in its own units, padded for strokes, antialiasing or glyph overhang,
 * then carried through the shape's transform and united with the rest. The canvas is needed only
 * to measure text widths.
 */
#include "platform/render/picture_bounds.h"

#include <algorithm>
#include <cmath>

#include "platform/render/affine.h"
#include "platform/render/stage_painter.h"

namespace kuis {

namespace {

// A line of text reaches this far above its baseline and below it, and past
// its advance on either side, in ems: beyond DejaVu Sans's accents, descenders
// and overhangs.
constexpr double kAbove = 1.25, kBelow = 0.45, kOverhang = 0.15;

bool empty(const Rect& r) {
  // Written as a negated comparison so that a NaN size counts as empty too.
  return !(r.w > 0) || !(r.h > 0);
}

Rect lineBounds(double width, double x, double baseline, const TextStyle& style) {
  double left = x;
  if (style.align == TextAlign::Center) left = x - width / 2;
  if (style.align == TextAlign::Right) left = x - width;
  const double pad = style.size * kOverhang;
  return Rect{left - pad, baseline - style.size * kAbove, width + 2 * pad,
              style.size * (kAbove + kBelow)};
}

Rect pathBounds(const Shape& shape) {
  // Inside-out infinities, so that the first point sets all four sides.
  double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const PathSegment& s : shape.path) {
    // The number of points in pts that the segment uses; reading more would take in coordinates
    // that are not part of the path.
    const int points = s.op == PathSegment::Op::CubicTo ? 3
                       : s.op == PathSegment::Op::Close ? 0
                                                        : 1;
    for (int i = 0; i < points; ++i) {
      x0 = std::min(x0, s.pts[2 * i]);
      x1 = std::max(x1, s.pts[2 * i]);
      y0 = std::min(y0, s.pts[2 * i + 1]);
      y1 = std::max(y1, s.pts[2 * i + 1]);
    }
  }
  // A path without points leaves x0 above x1 and has no bounds.
  if (!(x0 <= x1)) return Rect{};
  // Control points hold the curve; a stroke reaches half its width past it.
  const double pad = shape.stroke ? shape.strokeWidth / 2 + 1 : 0.5;
  // The pad also gives a flat path some height: a horizontal line stroked 2 wide gets a pad of 2
  // and h 4, so that it is not dropped as empty.
  return Rect{x0 - pad, y0 - pad, x1 - x0 + 2 * pad, y1 - y0 + 2 * pad};
}

}  // namespace

Rect unite(const Rect& a, const Rect& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const double x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect transformRect(const Transform& t, const Rect& rect) {
  // All four corners are needed, because a turn or skew can make any of them the outermost.
  const Point corners[] = {apply(t, rect.x, rect.y), apply(t, rect.x + rect.w, rect.y),
                           apply(t, rect.x, rect.y + rect.h),
                           apply(t, rect.x + rect.w, rect.y + rect.h)};
  double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect pictureBounds(const Picture& picture, Canvas& measure) {
  Rect bounds;
  for (const Shape& shape : picture.shapes) {
    Rect local;
    switch (shape.kind) {
      case Shape::Kind::Path:
        if (shape.fill || shape.stroke) local = pathBounds(shape);
        break;
      case Shape::Kind::Text:
        if (!shape.text.empty()) {
          local = lineBounds(measure.measureText(shape.text, shape.style), shape.x, shape.y,
                             shape.style);
        }
        break;
      case Shape::Kind::Image:
        local = shape.box;
        break;
    }
    // Tested before the transform: a rectangle with no height would gain some when turned, and
    // then count as ink.
    if (!empty(local)) bounds = unite(bounds, transformRect(shape.transform, local));
  }
  return bounds;
}

Rect textFieldBounds(const std::string& text, const TextStyle& style, const Rect& box,
                     Canvas& measure) {
  Rect bounds;
  // Takes its lines from the layout that paintTextField draws with, so the bounds follow any
  // change to the placing of lines.
  for (const TextFieldLine& line : textFieldLines(text, style, box)) {
    bounds = unite(bounds,
                   lineBounds(measure.measureText(line.text, style), line.x, line.baseline, style));
  }
  return bounds;
}

}  // namespace kuis
