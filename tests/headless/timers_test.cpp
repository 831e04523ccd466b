// Timers on the scheduler: ticks on time without drift, repeat counts,
// handlers by identity, stopping or restarting from a handler, and how many
// timers have a tick to come.
#include "platform/core/scheduled_timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scheduler.h"

namespace kuis {
namespace {

class TimersTest : public ::testing::Test {
 protected:
  Scheduler scheduler;
  ScheduledTimerService timers{scheduler};
};

// Drives the scheduler the way a back end does, one frame period at a time,
// and checks every tick against start + k * delay, bit for bit, and that it
// is delivered within the first frame step that reaches its due time.
TEST_F(TimersTest, TicksExactlyOnTimeOverTenThousandTicksWhateverTheFrameRate) {
  struct Case {
    double frameRate;
    double delayMs;
  };
  const Case cases[] = {{24, 1000}, {24, 1000.0 / 3}, {60, 0.1 * 77}, {29.97, 41}};
  for (const Case& c : cases) {
    SCOPED_TRACE("frame rate " + std::to_string(c.frameRate) + ", delay " +
                 std::to_string(c.delayMs));
    Scheduler clock;
    ScheduledTimerService service(clock);
    const int ticks = 10000;
    auto timer = service.makeTimer(c.delayMs, ticks);
    std::vector<double> tickTimes;
    std::vector<long> tickFrames;
    long frame = 0;
    timer->addTickHandler("record", [&] {
      tickTimes.push_back(clock.now());
      tickFrames.push_back(frame);
    });
    const auto frameTime = [&](long k) { return static_cast<double>(k) * 1000.0 / c.frameRate; };
    // Start in the middle of the run, at an odd frame's time.
    const long startFrame = 7;
    while (frame < startFrame) clock.runUntil(frameTime(++frame));
    const double start = clock.now();
    timer->start();
    while (timer->running()) clock.runUntil(frameTime(++frame));

    ASSERT_EQ(tickTimes.size(), static_cast<std::size_t>(ticks));
    for (int k = 1; k <= ticks; ++k) {
      const double due = start + k * c.delayMs;
      ASSERT_EQ(tickTimes[k - 1], due) << "tick " << k;
      // The first frame whose time reaches the due time delivers it.
      ASSERT_GE(frameTime(tickFrames[k - 1]), due) << "tick " << k;
      ASSERT_LT(frameTime(tickFrames[k - 1] - 1), due) << "tick " << k;
    }
    EXPECT_EQ(timer->currentCount(), ticks);
  }
}

TEST_F(TimersTest, RepeatCountEndsTheTimer) {
  struct Case {
    int repeatCount;
    double runMs;
    int ticks;
    bool running;
  };
  const Case cases[] = {
      {1, 10'000, 1, false},
      {5, 10'000, 5, false},
      {5, 2'500, 2, true},
      {0, 10'000, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("repeat " + std::to_string(c.repeatCount) + " for " + std::to_string(c.runMs));
    Scheduler clock;
    ScheduledTimerService service(clock);
    auto timer = service.makeTimer(1000, c.repeatCount);
    int heard = 0;
    timer->addTickHandler("count", [&] { ++heard; });
    EXPECT_FALSE(timer->running());
    timer->start();
    clock.runUntil(c.runMs);
    EXPECT_EQ(heard, c.ticks);
    EXPECT_EQ(timer->currentCount(), c.ticks);
    EXPECT_EQ(timer->running(), c.running);
  }
}

TEST_F(TimersTest, HandlersByIdentity) {
  auto timer = timers.makeTimer(100, 3);
  std::vector<std::string> heard;
  timer->addTickHandler("a", [&] {
    heard.push_back("a");
    // Detached while "a" runs: "b" must not hear this tick, nor any later one.
    timer->removeTickHandler("b");
    // Attached while "a" runs: first heard at the next tick.
    timer->addTickHandler("c", [&] { heard.push_back("c"); });
  });
  timer->addTickHandler("a", [&] { heard.push_back("a twice"); });  // adds nothing
  timer->addTickHandler("b", [&] { heard.push_back("b"); });
  timer->start();
  scheduler.runUntil(250);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "a", "c"}));
}

TEST_F(TimersTest, StopAndRestartFromAHandler) {
  auto timer = timers.makeTimer(1000, 5);
  std::vector<double> times;
  timer->addTickHandler("tick", [&] {
    times.push_back(scheduler.now());
    if (timer->currentCount() == 2 && times.size() == 2) {
      timer->start();  // restart at 2000: ticks from 3000 on, counted from 0
    } else if (times.size() == 4) {
      timer->stop();
    }
  });
  timer->start();
  scheduler.runUntil(60'000);
  EXPECT_EQ(times, (std::vector<double>{1000, 2000, 3000, 4000}));
  EXPECT_EQ(timer->currentCount(), 2);
  EXPECT_FALSE(timer->running());
  EXPECT_EQ(scheduler.size(), 0u);
}

TEST_F(TimersTest, DroppedTimerFinishesItsTickAndTicksNoMore) {
  std::shared_ptr<Timer> timer = timers.makeTimer(10, 0);
  int heard = 0;
  timer->addTickHandler("drop", [&] {
    ++heard;
    timer.reset();  // the last reference, from inside its own tick
  });
  timer->addTickHandler("after", [&] { ++heard; });
  timer->start();
  scheduler.runUntil(1000);
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(scheduler.size(), 0u);
}

// The count a back end reads to tell whether something is counted down now:
// each timer with a tick to come counts once, whatever became of it.
TEST_F(TimersTest, CountsTheTimersWithATickToCome) {
  struct Case {
    const char* name;
    std::function<void(ScheduledTimerService&, std::vector<std::shared_ptr<Timer>>&)> steps;
    double runTo;  // ms of the clock run through afterwards
    int pending;
  };
  const auto five = [](ScheduledTimerService& service, std::vector<std::shared_ptr<Timer>>& kept) {
    kept.push_back(service.makeTimer(1000, 5));
    kept.back()->start();
  };
  const Case cases[] = {
      {"made but not started", [](auto& s, auto& kept) { kept.push_back(s.makeTimer(1000, 5)); }, 0,
       0},
      {"started", five, 0, 1},
      {"started twice, the second restarting it",
       [&](auto& s, auto& kept) {
         five(s, kept);
         kept.back()->start();
       },
       0, 1},
      {"two started", [&](auto& s, auto& kept) { five(s, kept), five(s, kept); }, 0, 2},
      {"stopped", [&](auto& s, auto& kept) { five(s, kept), kept.back()->stop(); }, 0, 0},
      {"dropped while running", [&](auto& s, auto& kept) { five(s, kept), kept.clear(); }, 0, 0},
      {"before its last tick", five, 4999, 1},
      {"ticked to its end", five, 5000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler clock;
    ScheduledTimerService service(clock);
    std::vector<std::shared_ptr<Timer>> kept;
    c.steps(service, kept);
    if (c.runTo > 0) clock.runUntil(c.runTo);
    EXPECT_EQ(service.pendingTimers(), c.pending);
  }
}

// A handler that stops its own timer on the tick leaves none to come; one
// that restarts it leaves one.
TEST_F(TimersTest, AHandlerThatStopsOrRestartsItsTimerIsCounted) {
  std::shared_ptr<Timer> stopped = timers.makeTimer(10, 0);
  stopped->addTickHandler("stop", [&] { stopped->stop(); });
  std::shared_ptr<Timer> restarted = timers.makeTimer(10, 1);
  restarted->addTickHandler("again", [&] {
    if (restarted->currentCount() == 1 && scheduler.now() < 15) restarted->start();
  });
  stopped->start();
  restarted->start();
  scheduler.runUntil(10);
  EXPECT_EQ(timers.pendingTimers(), 1);
  scheduler.runUntil(100);
  EXPECT_EQ(timers.pendingTimers(), 0);
}

}  // namespace
}  // namespace kuis
