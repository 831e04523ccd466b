// Arithmetic on 2-D affine transforms (movie.h's Transform, and compose()
// beside it).
#pragma once

#include <cmath>
#include <numbers>

#include "platform/stage/movie.h"

namespace kuis {

inline Transform translation(double x, double y) {
  return Transform{1, 0, 0, 1, x, y};
}
inline Transform scaling(double sx, double sy) {
  return Transform{sx, 0, 0, sy, 0, 0};
}
// Clockwise on screen (y points down), in degrees.
inline Transform rotation(double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  return Transform{std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

inline Point apply(const Transform& t, double x, double y) {
  return Point{t.a * x + t.c * y + t.e, t.b * x + t.d * y + t.f};
}

}  // namespace kuis
