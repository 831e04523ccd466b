// Arithmetic on 2-D affine transforms (movie.h's Transform).
#pragma once

#include <cmath>
#include <numbers>

#include "platform/stage/movie.h"

namespace kuis {

// The transform that applies inner first, then outer.
inline Transform compose(const Transform& outer, const Transform& inner) {
  return Transform{outer.a * inner.a + outer.c * inner.b,
                   outer.b * inner.a + outer.d * inner.b,
                   outer.a * inner.c + outer.c * inner.d,
                   outer.b * inner.c + outer.d * inner.d,
                   outer.a * inner.e + outer.c * inner.f + outer.e,
                   outer.b * inner.e + outer.d * inner.f + outer.f};
}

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

struct Point {
  double x = 0, y = 0;
};

inline Point apply(const Transform& t, double x, double y) {
  return Point{t.a * x + t.c * y + t.e, t.b * x + t.d * y + t.f};
}

}  // namespace kuis
