// Frame ticks for a back end on a real clock: tick k is due at launch + k x
// the movie's frame period, on the scheduler, so frames never drift.
//
// While a tick would change nothing (StagePlayer::needsFrameTicks) none is
// scheduled and the back end can sleep; once an event, a timer, a sound or an
// ad sets the stage moving again, resume() puts the next tick on the next
// point of the same grid. After a stall at most maxCatchUpFrames missed ticks
// are run and the rest skipped, rather than racing through them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/scheduler.h"
#include "platform/stage/stage_player.h"

namespace kuis {

class FramePacer {
 public:
  // The scheduler and stage must outlive the pacer; now() is the back end's
  // clock in milliseconds, the one the scheduler follows.
  FramePacer(Scheduler& scheduler, StagePlayer& stage, std::function<double()> now,
             int maxCatchUpFrames = 4);

  // Starts the grid at launchTime and schedules tick 1.
  void launch(double launchTime);
  // Schedules the next tick if the stage needs ticks and none is scheduled;
  // call after anything that may have set the stage moving.
  void resume();
  // Stops scheduling ticks for good (the app ended).
  void halt() { halted_ = true; }

  bool ticking() const { return ticking_; }
  std::uint64_t frameTicks() const { return frameTicks_; }
  std::uint64_t framesSkipped() const { return framesSkipped_; }

 private:
  void tick(std::int64_t k);
  void scheduleTick(std::int64_t k);

  Scheduler& scheduler_;
  StagePlayer& stage_;
  std::function<double()> now_;
  int maxCatchUpFrames_;
  double launchTime_ = 0;
  bool launched_ = false, halted_ = false, ticking_ = false;
  std::uint64_t frameTicks_ = 0, framesSkipped_ = 0;
};

}  // namespace kuis
