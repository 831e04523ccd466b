// The outlines of the movie's simple shapes as path segments, so that a
// renderer needs only lines and cubic curves.
#pragma once

#include <vector>

#include "platform/stage/movie.h"

namespace kuis {

// A rectangle, its corners rounded with radius r (clamped to half the shorter side).
std::vector<PathSegment> rectOutline(double x, double y, double w, double h, double r);
// An ellipse as four cubic quarter arcs.
std::vector<PathSegment> ellipseOutline(double cx, double cy, double rx, double ry);
// A closed polygon through points (x1, y1, x2, y2, ...).
std::vector<PathSegment> polygonOutline(const std::vector<double>& points);
// An open line from (x1, y1) to (x2, y2).
std::vector<PathSegment> lineOutline(double x1, double y1, double x2, double y2);

}  // namespace kuis
