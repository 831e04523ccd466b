// The look that a placement's tweens give it on a frame.
#pragma once

#include "platform/stage/movie.h"

namespace kuis {

struct Look {
  double x = 0, y = 0, scale = 1, rotation = 0, alpha = 1;
};

// The placement's look on frame: each key follows the latest tween of that key
// that has begun by then (interpolated inside it, holding its end after it),
// and the placement's own value before any has begun. A key missing at either
// end of a tween stands at the placement's own value there. Settled, each
// tween stands at its end from its first frame on: the same looks, with no
// motion between them (for players who ask for reduced motion).
Look tweenedLook(const Placement& placement, int frame, bool settled = false);

// The eased progress for a linear progress t in [0, 1].
double easeProgress(Tween::Ease ease, double t);

}  // namespace kuis
