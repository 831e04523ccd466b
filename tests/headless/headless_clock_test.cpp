// The headless clock: frame ticks at k * period from launch, timer ticks in
// time order with them, load progress per tick, and advancing until a
// condition or the end of the app.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "headless_fixture.h"
#include "platform/core/scheduler.h"

namespace kuis {
namespace {

class HeadlessClockTest : public ::testing::Test {
 protected:
  testing::HeadlessFixture fixture;
};

TEST_F(HeadlessClockTest, FramesArriveAtTheirTickTimes) {
  auto backend = fixture.backend();
  StagePlayer& stage = backend->stage();
  std::vector<double> arrivals(31, -1);
  for (int frame = 1; frame <= 30; ++frame) {
    stage.setFrameAction(frame, [&, frame] { arrivals[frame] = backend->now(); });
  }
  backend->launch();
  backend->advanceBy(2000);
  for (int frame = 1; frame <= 30; ++frame) {
    // Frame f is reached by tick f - 1, at (f - 1) / 24 s, not by summing periods.
    EXPECT_EQ(arrivals[frame], (frame - 1) * 1000.0 / 24) << "frame " << frame;
  }
  EXPECT_EQ(backend->now(), 2000);
  EXPECT_EQ(stage.currentFrame(), 30);  // the last frame holds
}

// A timer started between frames ticks at start + k * 1000 exactly, with
// exactly the frame ticks due before it delivered first, over 10,000 ticks.
TEST_F(HeadlessClockTest, TimerTicksKeepTimeAmongFrameTicks) {
  HeadlessOptions options;
  options.record = false;
  auto backend = fixture.backend(options);
  long frameTicks = 0;
  backend->stage().addFrameTickListener("count", [&] { ++frameTicks; });
  backend->launch();
  backend->advanceBy(100);
  const int ticks = 10000;
  auto timer = backend->platform().timers.makeTimer(1000, ticks);
  std::vector<double> times;
  std::vector<long> framesBefore;
  timer->addTickHandler("record", [&] {
    times.push_back(backend->now());
    framesBefore.push_back(frameTicks);
  });
  timer->start();
  backend->advanceBy(ticks * 1000.0 + 500);
  ASSERT_EQ(times.size(), static_cast<std::size_t>(ticks));
  for (int k = 1; k <= ticks; ++k) {
    ASSERT_EQ(times[k - 1], 100 + k * 1000.0) << "tick " << k;
    // Frame ticks at j / 24 s: those with j / 24 < 0.1 + k came first.
    ASSERT_EQ(framesBefore[k - 1], static_cast<long>(std::floor((100 + k * 1000.0) * 24 / 1000)))
        << "tick " << k;
  }
}

TEST_F(HeadlessClockTest, LoadProgressGrowsByStepEachTick) {
  struct Case {
    double total, step;
    std::vector<double> loaded;  // at the first five frame ticks
    double reportedTotal;
  };
  const double movieBytes = static_cast<double>(std::string(testing::kHeadlessMovie).size());
  const Case cases[] = {
      {0, 0, {movieBytes, movieBytes, movieBytes, movieBytes, movieBytes}, movieBytes},
      {1000, 333, {333, 666, 999, 1000, 1000}, 1000},
      {1000, 999, {999, 1000, 1000, 1000, 1000}, 1000},
      {500, 0, {0, 0, 0, 0, 0}, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total) + " step " + std::to_string(c.step));
    HeadlessOptions options;
    options.loadTotal = c.total;
    options.loadStep = c.step;
    auto backend = fixture.backend(options);
    StagePlayer& stage = backend->stage();
    std::vector<double> seen;
    stage.addFrameTickListener("loading", [&] { seen.push_back(stage.bytesLoaded()); });
    double atLaunch = -1;
    stage.setFrameAction(1, [&] { atLaunch = stage.bytesLoaded(); });
    backend->launch();
    backend->advanceBy(5 * 1000.0 / 24);
    EXPECT_EQ(atLaunch, 0);
    EXPECT_EQ(seen, c.loaded);
    EXPECT_EQ(stage.bytesTotal(), c.reportedTotal);
  }
}

TEST_F(HeadlessClockTest, AdvanceUntilStopsAtTheEventThatMadeItTrue) {
  auto backend = fixture.backend();
  backend->launch();
  // True from frame 5's arrival (tick 4, at 166.67 ms) on.
  EXPECT_TRUE(backend->advanceUntil([&] { return backend->stage().currentFrame() == 5; }, 1000));
  EXPECT_EQ(backend->now(), 4 * 1000.0 / 24);
  // Never true: the clock ends at the limit.
  EXPECT_FALSE(backend->advanceUntil([] { return false; }, 1000));
  EXPECT_EQ(backend->now(), 4 * 1000.0 / 24 + 1000);
}

TEST_F(HeadlessClockTest, ExitFromAHandlerEndsTheRunThere) {
  auto backend = fixture.backend();
  StagePlayer& stage = backend->stage();
  stage.setFrameAction(7, [&] { backend->platform().lifecycle.exitApp(); });
  int laterFrames = 0;
  stage.setFrameAction(8, [&] { ++laterFrames; });
  backend->launch();
  backend->advanceBy(5000);
  EXPECT_TRUE(backend->exited());
  EXPECT_EQ(backend->now(), 250);  // frame 7: tick 6 at 250 ms
  EXPECT_EQ(laterFrames, 0);
  ASSERT_FALSE(backend->transcript().lines().empty());
  EXPECT_EQ(backend->transcript().lines().back(), "250 exit");
  backend->advanceBy(5000);  // nothing runs after the end
  EXPECT_EQ(backend->now(), 250);
}

TEST_F(HeadlessClockTest, InputBeforeLaunchIsAnError) {
  auto backend = fixture.backend();
  EXPECT_THROW(backend->advanceBy(10), std::logic_error);
  EXPECT_THROW(backend->keyDown(kKeyBack), std::logic_error);
  backend->launch();
  EXPECT_THROW(backend->launch(), std::logic_error);
}

}  // namespace
}  // namespace kuis
