/*
 * Keeps due times in a heap and actions in a map, joined by event id. Cancelling erases only the
 * action; the heap entry left behind is discarded once it reaches the top. The run methods all go
 * through runFirst, which moves the clock and then calls the action.
 */
#include "platform/core/scheduler.h"

#include <utility>

namespace kuis {

void Scheduler::advanceClock(double timeMs) {
  if (timeMs > now_) now_ = timeMs;
}

Scheduler::EventId Scheduler::schedule(double timeMs, std::function<void()> action) {
  const EventId id = nextSeq_++;
  queue_.push(Entry{timeMs, id});
  actions_.emplace(id, std::move(action));
  return id;
}

bool Scheduler::cancel(EventId id) {
  return actions_.erase(id) != 0;
}

void Scheduler::dropCancelled() {
  // Cancelled events stay in the heap until they reach its top.
  while (!queue_.empty() && actions_.count(queue_.top().seq) == 0) queue_.pop();
}

std::optional<double> Scheduler::nextDue() {
  // Without this the time of a cancelled event could be reported.
  dropCancelled();
  if (queue_.empty()) return std::nullopt;
  return queue_.top().time;
}

bool Scheduler::runNext(double untilMs) {
  return runFirst(untilMs, true);
}

bool Scheduler::runFirst(double limitMs, bool atLimitToo) {
  dropCancelled();
  if (queue_.empty()) return false;
  const double due = queue_.top().time;
  if (atLimitToo ? due > limitMs : due >= limitMs) return false;
  // Copied, since pop() destroys the top entry that is still needed below.
  const Entry entry = queue_.top();
  queue_.pop();
  auto found = actions_.find(entry.seq);
  // Taken out before it runs, so that it may schedule or cancel freely.
  std::function<void()> action = std::move(found->second);
  actions_.erase(found);
  // An overdue event leaves the clock where it is.
  advanceClock(entry.time);
  action();
  return true;
}

int Scheduler::runUntil(double untilMs, const std::function<bool()>& stop) {
  return runAll(untilMs, true, stop);
}

int Scheduler::runBefore(double timeMs, const std::function<bool()>& stop) {
  return runAll(timeMs, false, stop);
}

int Scheduler::runAll(double limitMs, bool atLimitToo, const std::function<bool()>& stop) {
  int ran = 0;
  while (runFirst(limitMs, atLimitToo)) {
    ++ran;
    // Returns before the final clock move, since events due by the limit may remain.
    if (stop && stop()) return ran;
  }
  advanceClock(limitMs);
  return ran;
}

}  // namespace kuis
