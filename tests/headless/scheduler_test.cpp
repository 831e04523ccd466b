// The event queue: time order, ties in scheduling order, cancelling, and
// events scheduled while others run.
#include "platform/core/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuis {
namespace {

// Fills a scheduler with callbacks that record their runs, then moves its clock with runUntil and
// compares order, times and what is left. Events at or before the limit run by time, with ties in
// scheduling order, and callbacks may schedule or cancel events in the same queue. The clock reads
// the event's due time inside a callback, unless it was already later.
TEST(Scheduler, RunsInTimeOrderAndTiesInSchedulingOrder) {
  struct Case {
    double time;
    std::string name;
  };
  // Scheduled in this order; expected to run sorted by time, ties kept in order.
  const std::vector<Case> cases = {{30, "c1"}, {10, "a1"}, {30, "c2"}, {20, "b1"},
                                   {10, "a2"}, {0, "z"},   {30, "c3"}, {10.5, "a3"}};
  Scheduler scheduler;
  std::vector<std::string> ran;
  std::vector<double> at;
  for (const auto& c : cases) {
    scheduler.schedule(c.time, [&, name = c.name] {
      ran.push_back(name);
      at.push_back(scheduler.now());
    });
  }
  EXPECT_EQ(scheduler.runUntil(100), 8);
  EXPECT_EQ(ran, (std::vector<std::string>{"z", "a1", "a2", "a3", "b1", "c1", "c2", "c3"}));
  EXPECT_EQ(at, (std::vector<double>{0, 10, 10, 10.5, 20, 30, 30, 30}));
  // The clock goes on to the limit, although the last event ran at 30.
  EXPECT_EQ(scheduler.now(), 100);
}

TEST(Scheduler, RunsOnlyWhatIsDueAndLeavesTheRest) {
  Scheduler scheduler;
  std::vector<int> ran;
  scheduler.schedule(5, [&] { ran.push_back(5); });
  scheduler.schedule(15, [&] { ran.push_back(15); });
  scheduler.runUntil(10);
  EXPECT_EQ(ran, std::vector<int>{5});
  EXPECT_EQ(scheduler.now(), 10);
  // Asserted first, because the next line dereferences the optional.
  ASSERT_TRUE(scheduler.nextDue().has_value());
  EXPECT_EQ(*scheduler.nextDue(), 15);
  // An event due exactly at the limit runs.
  scheduler.runUntil(15);
  EXPECT_EQ(ran, (std::vector<int>{5, 15}));
  EXPECT_FALSE(scheduler.nextDue().has_value());
}

TEST(Scheduler, CancelledEventsNeverRun) {
  Scheduler scheduler;
  std::vector<int> ran;
  const auto first = scheduler.schedule(1, [&] { ran.push_back(1); });
  // Declared ahead of the callback, which captures it by reference and reads the id only when it
  // runs at 2, after the assignment below.
  Scheduler::EventId third = 0;
  scheduler.schedule(2, [&] {
    ran.push_back(2);
    scheduler.cancel(third);  // cancelled by an event that runs before it
  });
  third = scheduler.schedule(3, [&] { ran.push_back(3); });
  scheduler.schedule(4, [&] { ran.push_back(4); });
  EXPECT_TRUE(scheduler.cancel(first));
  // The event is already gone, so cancelling it again reports false.
  EXPECT_FALSE(scheduler.cancel(first));
  scheduler.runUntil(10);
  EXPECT_EQ(ran, (std::vector<int>{2, 4}));
  // Cancelled events must not linger in the queue any more than those that ran.
  EXPECT_EQ(scheduler.size(), 0u);
}

TEST(Scheduler, EventsScheduledWhileRunningJoinTheSameRun) {
  Scheduler scheduler;
  std::vector<std::string> ran;
  scheduler.schedule(10, [&] {
    ran.push_back("outer");
    // Due now: after every event already waiting for time 10.
    scheduler.scheduleAfter(0, [&] { ran.push_back("same time"); });
    // Counted from the running event's time: 10 + 5 = 15 is within the limit of 20, while the next
    // one, at 60, stays queued.
    scheduler.scheduleAfter(5, [&] { ran.push_back("later"); });
    scheduler.scheduleAfter(50, [&] { ran.push_back("too late"); });
  });
  scheduler.schedule(10, [&] { ran.push_back("waiting"); });
  scheduler.runUntil(20);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "waiting", "same time", "later"}));
}

TEST(Scheduler, StopEndsTheRunAtTheEventThatAskedIt) {
  Scheduler scheduler;
  bool stop = false;
  int ran = 0;
  scheduler.schedule(1, [&] { ++ran; });
  scheduler.schedule(2, [&] {
    ++ran;
    stop = true;
  });
  scheduler.schedule(3, [&] { ++ran; });
  // The condition turns true during the event at 2, so the run returns 2 events and leaves the one
  // at 3 unrun. The clock stays at 2 and does not jump to the limit.
  EXPECT_EQ(scheduler.runUntil(10, [&] { return stop; }), 2);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(scheduler.now(), 2);
}

TEST(Scheduler, ClockNeverGoesBack) {
  Scheduler scheduler;
  scheduler.advanceClock(100);
  double seen = -1;
  scheduler.schedule(40, [&] { seen = scheduler.now(); });  // overdue: runs at once, at 100
  // An earlier time is ignored and does not pull the clock back from 100.
  scheduler.advanceClock(50);
  EXPECT_EQ(scheduler.now(), 100);
  // The limit equals the current clock, yet the overdue event still runs.
  scheduler.runUntil(100);
  EXPECT_EQ(seen, 100);
}

}  // namespace
}  // namespace kuis
