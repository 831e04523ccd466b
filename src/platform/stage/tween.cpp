/*
 * Works out a placement's look on a frame by resolving each of its five keys separately, so a
 * tween that moves only x leaves the others to earlier tweens or the placement. For each key the
 * governing tween is chosen first, then its eased progress blends the two ends.
 */
#include "platform/stage/tween.h"

#include <optional>

namespace kuis {

double easeProgress(Tween::Ease ease, double t) {
  switch (ease) {
    case Tween::Ease::Linear:
      return t;
    case Tween::Ease::In:
      return t * t;
    case Tween::Ease::Out:
      return 1 - (1 - t) * (1 - t);
    case Tween::Ease::InOut:
      return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

namespace {

using KeyField = std::optional<double> Tween::Key::*;

double keyValue(const Placement& p, KeyField field, double own, int frame, bool settled) {
  const Tween* latest = nullptr;
  for (const Tween& t : p.tweens) {
    if (!(t.from.*field) && !(t.to.*field)) continue;
    if (t.firstFrame > frame) continue;
    // With equal first frames, the tween listed later wins.
    if (!latest || t.firstFrame >= latest->firstFrame) latest = &t;
  }
  if (!latest) return own;
  const double from = (latest->from.*field).value_or(own);
  const double to = (latest->to.*field).value_or(own);
  // Also keeps a one-frame tween from dividing by zero below. From 0 to 100 over frames 10 to 20,
  // frame 15 gives t = 0.5: 50 with Linear, 25 with In.
  if (settled || frame >= latest->lastFrame) return to;
  const double t = static_cast<double>(frame - latest->firstFrame) /
                   static_cast<double>(latest->lastFrame - latest->firstFrame);
  return from + (to - from) * easeProgress(latest->ease, t);
}

}  // namespace

Look tweenedLook(const Placement& placement, int frame, bool settled) {
  Look look;
  look.x = keyValue(placement, &Tween::Key::x, placement.x, frame, settled);
  look.y = keyValue(placement, &Tween::Key::y, placement.y, frame, settled);
  look.scale = keyValue(placement, &Tween::Key::scale, 1, frame, settled);
  look.rotation = keyValue(placement, &Tween::Key::rotation, 0, frame, settled);
  look.alpha = keyValue(placement, &Tween::Key::alpha, 1, frame, settled);
  return look;
}

}  // namespace kuis
