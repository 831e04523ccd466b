// TimerService on a Scheduler: tick k of a timer started at s is scheduled at
// exactly s + k * delay (computed from k, never summed), so ticks do not drift
// whatever the rate at which the back end drives the scheduler.
//
// A repeat count of 0 or less ticks without end; delays below 1 ms count as 1 ms. A timer that is
// destroyed, or whose service is, ticks no more; one whose handlers drop the last reference to it
// during a tick finishes that tick safely.
#pragma once

#include <memory>

#include "platform/core/scheduler.h"
#include "platform/interfaces/timers.h"

namespace kuis {

class ScheduledTimerService final : public TimerService {
 public:
  // The scheduler must outlive this service; timers may outlive both (they
  // then stay stopped).
  explicit ScheduledTimerService(Scheduler& scheduler);
  ~ScheduledTimerService() override;
  ScheduledTimerService(const ScheduledTimerService&) = delete;
  ScheduledTimerService& operator=(const ScheduledTimerService&) = delete;

  std::shared_ptr<Timer> makeTimer(double delayMs, int repeatCount) override;

  // How many of its timers have a tick to come: a back end asks whether the
  // game is counting something down, without knowing what.
  int pendingTimers() const { return link_->pending; }

  // Shared with every timer so that none reaches a scheduler that is gone.
  struct Link {
    Scheduler* scheduler = nullptr;
    int pending = 0;  // timers with a tick scheduled
  };

 private:
  std::shared_ptr<Link> link_;
};

}  // namespace kuis
