#include "platform/core/frame_pacer.h"

#include <cmath>
#include <utility>

namespace kuis {

FramePacer::FramePacer(Scheduler& scheduler, StagePlayer& stage, std::function<double()> now,
                       int maxCatchUpFrames)
    : scheduler_(scheduler),
      stage_(stage),
      now_(std::move(now)),
      maxCatchUpFrames_(maxCatchUpFrames) {}

void FramePacer::launch(double launchTime) {
  launchTime_ = launchTime;
  launched_ = true;
  scheduleTick(1);
}

void FramePacer::scheduleTick(std::int64_t k) {
  ticking_ = true;
  const double due = launchTime_ + static_cast<double>(k) * stage_.movie().framePeriodMs();
  scheduler_.schedule(due, [this, k] { tick(k); });
}

void FramePacer::resume() {
  if (ticking_ || !launched_ || halted_ || !stage_.needsFrameTicks()) return;
  // Back on the launch's grid: the first grid point after the scheduler's
  // time, which is the due time of the event that just ran, or the time of
  // the last turn for a change made between turns.
  const double period = stage_.movie().framePeriodMs();
  scheduleTick(static_cast<std::int64_t>(std::floor((scheduler_.now() - launchTime_) / period)) +
               1);
}

void FramePacer::tick(std::int64_t k) {
  // ticking_ stays set while the tick runs, so that nothing schedules a
  // second one meanwhile.
  if (!halted_) {
    ++frameTicks_;
    stage_.advanceFrame();
  }
  if (halted_ || !stage_.needsFrameTicks()) {
    ticking_ = false;
    return;
  }
  const double period = stage_.movie().framePeriodMs();
  std::int64_t next = k + 1;
  const double now = now_();
  if (now - (launchTime_ + static_cast<double>(next) * period) > maxCatchUpFrames_ * period) {
    const auto current = static_cast<std::int64_t>(std::floor((now - launchTime_) / period));
    framesSkipped_ += static_cast<std::uint64_t>(current - next);
    next = current;
  }
  scheduleTick(next);
}

}  // namespace kuis
