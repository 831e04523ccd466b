// A time-ordered event queue on a clock that the back end drives.
//
// Events are due at a time in milliseconds; those due at the same time run in
// the order they were scheduled. The back end moves the clock: the headless
// one to virtual times, the desktop one to its monotonic clock. Events run one
// at a time, on the caller's thread, each to its end; while one runs, now() is
// its due time (or later, if the clock had passed it already).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <unordered_map>
#include <vector>

namespace kuis {

class Scheduler {
 public:
  using EventId = std::uint64_t;  // never 0, never reused

  // The clock, in milliseconds. It never goes back.
  double now() const { return now_; }
  // Moves the clock forward to timeMs without running anything; earlier times are ignored.
  void advanceClock(double timeMs);

  // Schedules action at timeMs (a time already past runs at the next chance).
  EventId schedule(double timeMs, std::function<void()> action);
  EventId scheduleAfter(double delayMs, std::function<void()> action) {
    return schedule(now_ + delayMs, std::move(action));
  }
  // Removes a pending event; says whether it was pending. Cancelling the
  // event that runs now, or one already run, does nothing.
  bool cancel(EventId id);
  bool pending(EventId id) const { return actions_.count(id) != 0; }

  // The due time of the earliest pending event, if any.
  std::optional<double> nextDue();
  std::size_t size() const { return actions_.size(); }

  // Runs the earliest pending event if it is due at or before untilMs, with the
  // clock at its due time; says whether one ran.
  bool runNext(double untilMs);
  // Runs every event due at or before untilMs, one at a time in order (also
  // those scheduled meanwhile), then moves the clock to untilMs. Returns the
  // number run. stop(), if given, is asked after each event and ends the run
  // early (the clock then stays at the last event's time).
  int runUntil(double untilMs, const std::function<bool()>& stop = {});
  // As runUntil, for the events due before timeMs and not those due at it:
  // what fell due before an input, which comes first, and then the input.
  int runBefore(double timeMs, const std::function<bool()>& stop = {});

 private:
  struct Entry {
    double time;
    EventId seq;
    // Earliest first; ties by scheduling order.
    bool operator>(const Entry& other) const {
      return time > other.time || (time == other.time && seq > other.seq);
    }
  };

  void dropCancelled();
  bool runFirst(double limitMs, bool atLimitToo);
  int runAll(double limitMs, bool atLimitToo, const std::function<bool()>& stop);

  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
  std::unordered_map<EventId, std::function<void()>> actions_;
  EventId nextSeq_ = 1;
  double now_ = 0;
};

}  // namespace kuis
