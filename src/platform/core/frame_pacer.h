// Frame ticks on the scheduler: tick k is due at launch + k x 1000 / the
// movie's frame rate, so frames never drift.
//
// While a tick would change nothing (StagePlayer::needsFrameTicks) none is
// scheduled and the back end can sleep; once an event, a timer, a sound or an
// ad sets the stage moving again, resume() puts the next tick on the grid
// point a player ticking every frame would tick next, so that the ticks left
// out change nothing that anyone sees. After a stall at most maxCatchUpFrames
// missed ticks are run and the rest skipped, rather than racing through them.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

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
  // call after anything that may have set the stage moving. resume() is for
  // input and changes between events: everything due at the scheduler's time
  // has run, so a grid point there is past. resumeAfterEvent() is for the
  // moment right after a scheduled event: a grid point at its very time is
  // still to come, as its tick would have been scheduled after the event (a
  // timer started a second before it, say) and so would run after it.
  void resume();
  void resumeAfterEvent();
  // Stops scheduling ticks for good (the app ended).
  void halt() { halted_ = true; }
  // Runs just before each tick k advances the stage (a headless run's load
  // progress grows there).
  void setBeforeTick(std::function<void(std::int64_t)> beforeTick) {
    beforeTick_ = std::move(beforeTick);
  }

  // When tick k is due.
  double gridTime(std::int64_t k) const;
  bool ticking() const { return ticking_; }
  std::uint64_t frameTicks() const { return frameTicks_; }
  std::uint64_t framesSkipped() const { return framesSkipped_; }

 private:
  void resumeFrom(bool gridPointAtNowIsPast);
  // The first grid point after time, or at it too when atTimeToo.
  std::int64_t firstGridPoint(double time, bool atTimeToo) const;
  void tick(std::int64_t k);
  void scheduleTick(std::int64_t k);

  Scheduler& scheduler_;
  StagePlayer& stage_;
  std::function<double()> now_;
  std::function<void(std::int64_t)> beforeTick_;
  int maxCatchUpFrames_;
  double launchTime_ = 0;
  std::int64_t lastTick_ = 0;  // the last tick run
  bool launched_ = false, halted_ = false, ticking_ = false;
  std::uint64_t frameTicks_ = 0, framesSkipped_ = 0;
};

}  // namespace kuis
