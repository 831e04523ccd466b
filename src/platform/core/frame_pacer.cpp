#include "platform/core/frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kuis {

FramePacer::FramePacer(Scheduler& scheduler, StagePlayer& stage, std::function<double()> now,
                       int maxCatchUpFrames)
    : scheduler_(scheduler),
      stage_(stage),
      now_(std::move(now)),
      maxCatchUpFrames_(maxCatchUpFrames) {}

double FramePacer::gridTime(std::int64_t k) const {
  // k * 1000 / rate rather than k * period: exact whenever the time is whole.
  return launchTime_ + static_cast<double>(k) * 1000.0 / stage_.movie().frameRate;
}

std::int64_t FramePacer::firstGridPoint(double time, bool atTimeToo) const {
  // Estimated by division, then settled against the very times ticks are
  // scheduled at, so that a time on a grid point is never taken for one
  // beside it.
  const auto past = [&](std::int64_t k) {
    return atTimeToo ? gridTime(k) < time : gridTime(k) <= time;
  };
  auto k =
      static_cast<std::int64_t>(std::floor((time - launchTime_) / stage_.movie().framePeriodMs()));
  k = std::max<std::int64_t>(k, 1);
  while (k > 1 && !past(k - 1)) --k;
  while (past(k)) ++k;
  return k;
}

void FramePacer::launch(double launchTime) {
  launchTime_ = launchTime;
  launched_ = true;
  scheduleTick(1);
}

void FramePacer::scheduleTick(std::int64_t k) {
  ticking_ = true;
  scheduler_.schedule(gridTime(k), [this, k] { tick(k); });
}

void FramePacer::resume() {
  resumeFrom(true);
}

void FramePacer::resumeAfterEvent() {
  resumeFrom(false);
}

void FramePacer::resumeFrom(bool gridPointAtNowIsPast) {
  if (ticking_ || !launched_ || halted_ || !stage_.needsFrameTicks()) return;
  // Back on the launch's grid, at the first point not yet passed, and never
  // a second time at a point that has had its tick.
  scheduleTick(std::max(lastTick_ + 1, firstGridPoint(scheduler_.now(), !gridPointAtNowIsPast)));
}

void FramePacer::tick(std::int64_t k) {
  lastTick_ = k;
  // ticking_ stays set while the tick runs, so that nothing schedules a
  // second one meanwhile.
  if (!halted_) {
    ++frameTicks_;
    if (beforeTick_) beforeTick_(k);
    stage_.advanceFrame();
  }
  if (halted_ || !stage_.needsFrameTicks()) {
    ticking_ = false;
    return;
  }
  const double period = stage_.movie().framePeriodMs();
  std::int64_t next = k + 1;
  const double now = now_();
  if (now - gridTime(next) > maxCatchUpFrames_ * period) {
    // The last grid point the clock has reached: the ones before it are skipped.
    const std::int64_t current = firstGridPoint(now, false) - 1;
    framesSkipped_ += static_cast<std::uint64_t>(current - next);
    next = current;
  }
  scheduleTick(next);
}

}  // namespace kuis
