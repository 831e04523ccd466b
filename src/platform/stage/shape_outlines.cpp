/*
 * Turns the parameters of rectangles, ellipses, polygons and lines into lists of path segments,
 * using four small segment makers and only cubics for curves. Each outline function returns a
 * fresh vector and shares no state with the others. The closed shapes finish with a Close segment,
 * while the open line has none.
 */
#include "platform/stage/shape_outlines.h"

#include <algorithm>

namespace kuis {

namespace {

// Handle length of a cubic that approximates a quarter circle of radius 1.
constexpr double kKappa = 0.5522847498307936;

PathSegment moveTo(double x, double y) {
  PathSegment s;
  s.op = PathSegment::Op::MoveTo;
  s.pts[0] = x, s.pts[1] = y;
  return s;
}
PathSegment lineTo(double x, double y) {
  PathSegment s = moveTo(x, y);
  s.op = PathSegment::Op::LineTo;
  return s;
}
PathSegment cubicTo(double x1, double y1, double x2, double y2, double x, double y) {
  PathSegment s;
  s.op = PathSegment::Op::CubicTo;
  s.pts[0] = x1, s.pts[1] = y1, s.pts[2] = x2, s.pts[3] = y2, s.pts[4] = x, s.pts[5] = y;
  return s;
}
PathSegment close() {
  PathSegment s;
  s.op = PathSegment::Op::Close;
  return s;
}

}  // namespace

std::vector<PathSegment> rectOutline(double x, double y, double w, double h, double r) {
  // Neither w nor h may be negative: std::clamp requires its upper bound, half the shorter side,
  // to be at least 0.
  r = std::clamp(r, 0.0, std::min(w, h) / 2);
  if (r <= 0) {
    return {moveTo(x, y), lineTo(x + w, y), lineTo(x + w, y + h), lineTo(x, y + h), close()};
  }
  // With r = 10, k is about 4.48, so each handle lies about 5.52 from its arc's end.
  const double k = r * (1 - kKappa);  // handle offset from the corner
  const double R = x + w, B = y + h;
  return {moveTo(x + r, y),
          lineTo(R - r, y),
          cubicTo(R - k, y, R, y + k, R, y + r),
          lineTo(R, B - r),
          cubicTo(R, B - k, R - k, B, R - r, B),
          lineTo(x + r, B),
          cubicTo(x + k, B, x, B - k, x, B - r),
          lineTo(x, y + r),
          cubicTo(x, y + k, x + k, y, x + r, y),
          close()};
}

std::vector<PathSegment> ellipseOutline(double cx, double cy, double rx, double ry) {
  const double kx = rx * kKappa, ky = ry * kKappa;
  // The arcs start at (cx + rx, cy) and pass through (cx, cy + ry) first.
  return {moveTo(cx + rx, cy),
          cubicTo(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry),
          cubicTo(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy),
          cubicTo(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry),
          cubicTo(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy),
          close()};
}

std::vector<PathSegment> polygonOutline(const std::vector<double>& points) {
  std::vector<PathSegment> out;
  // Testing i + 1 skips an odd last number and keeps an empty list from wrapping below zero.
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    out.push_back(i == 0 ? moveTo(points[i], points[i + 1]) : lineTo(points[i], points[i + 1]));
  }
  out.push_back(close());
  return out;
}

std::vector<PathSegment> lineOutline(double x1, double y1, double x2, double y2) {
  return {moveTo(x1, y1), lineTo(x2, y2)};
}

}  // namespace kuis
