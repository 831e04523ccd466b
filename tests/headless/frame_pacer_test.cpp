// The frame pacer that every back end runs, on the headless one: a still
// stage takes no frame ticks, and when something sets it moving again its
// next tick lands where a player that ticked every frame would have ticked
// next, so the ticks left out change nothing that anyone sees.
#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"
#include "platform/core/stage_runtime.h"

namespace kuis {
namespace {

constexpr double kPeriodMs = 1000.0 / 24;
// Grid point k's time, as the pacer computes it.
constexpr double gridMs(int k) {
  return k * 1000.0 / 24;
}

class FramePacerTest : public ::testing::Test {
 protected:
  testing::HeadlessFixture fixture;
};

TEST_F(FramePacerTest, AStillStageTakesNoTicks) {
  auto backend = fixture.backend();
  backend->launch();
  // The fixture plays frames 1 to 30 and holds the last: 29 ticks, then none.
  backend->advanceBy(5000);
  const FramePacer& pacer = backend->core().pacer();
  EXPECT_EQ(backend->stage().currentFrame(), 30);
  EXPECT_EQ(pacer.frameTicks(), 29u);
  EXPECT_FALSE(pacer.ticking());
  EXPECT_FALSE(backend->core().nextWake().has_value());
  backend->advanceBy(5000);
  EXPECT_EQ(pacer.frameTicks(), 29u);
}

enum class Trigger { Timer, Touch };

struct ResumeCase {
  const char* name;
  Trigger trigger;
  double atMs;        // when the trigger sets the stopped stage playing
  double frameTwoMs;  // when frame 2 then arrives
};

class ResumesOnTheGrid : public FramePacerTest, public ::testing::WithParamInterface<ResumeCase> {};

// Frame 1 stops the stage; a timer started at the launch, or a touch on
// mc_a, plays it again. Grid points lie at k * 41.67 ms; 250 ms is point 6.
// A timer due on a grid point was scheduled long before that point's tick
// would have been, so the tick comes right after it, at the same moment; a
// touch comes once everything due at its moment has run, that tick too.
TEST_P(ResumesOnTheGrid, WhereAPlayerTickingEveryFrameWouldTickNext) {
  const ResumeCase& c = GetParam();
  auto backend = fixture.backend();
  StagePlayer& stage = backend->stage();
  std::shared_ptr<Timer> timer;
  stage.setFrameAction(1, [&] {
    stage.stop();
    stage.object("mc_a").addTouchHandler(TouchPhase::Begin, "go",
                                         [&](const TouchEvent&) { stage.play(); });
    if (c.trigger == Trigger::Timer) {
      timer = backend->platform().timers.makeTimer(c.atMs, 1);
      timer->addTickHandler("go", [&] { stage.play(); });
      timer->start();
    }
  });
  double arrived = -1;
  stage.setFrameAction(2, [&] { arrived = backend->now(); });
  backend->launch();
  backend->advanceBy(c.atMs - 1);
  ASSERT_FALSE(backend->core().pacer().ticking()) << "the stopped stage still ticks";
  backend->advanceBy(1);
  if (c.trigger == Trigger::Touch) backend->touch(TouchPhase::Begin, 50, 50);
  backend->advanceBy(200);
  EXPECT_EQ(arrived, c.frameTwoMs);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, ResumesOnTheGrid,
    ::testing::Values(ResumeCase{"TimerOnAGridPoint", Trigger::Timer, 250, 250},
                      ResumeCase{"TimerBetweenGridPoints", Trigger::Timer, 260, gridMs(7)},
                      ResumeCase{"TouchOnAGridPoint", Trigger::Touch, 250, gridMs(7)},
                      ResumeCase{"TouchBetweenGridPoints", Trigger::Touch, 260, gridMs(7)}),
    [](const auto& info) { return std::string(info.param.name); });

// A tick that has run is never run again at the same grid point: frame 3
// (tick 2, at 83.33 ms) stops the stage, and an event right after it at the
// same moment plays it again; frame 4 waits for tick 3.
TEST_F(FramePacerTest, AStartAtATicksOwnMomentWaitsForTheNextTick) {
  auto backend = fixture.backend();
  StagePlayer& stage = backend->stage();
  stage.setFrameAction(3, [&] {
    stage.stop();
    backend->scheduler().schedule(backend->now(), [&] { stage.play(); });
  });
  double frameFour = -1;
  stage.setFrameAction(4, [&] { frameFour = backend->now(); });
  backend->launch();
  backend->advanceBy(gridMs(2));
  EXPECT_EQ(stage.currentFrame(), 3);
  backend->advanceBy(kPeriodMs);
  EXPECT_EQ(frameFour, gridMs(3));
}

}  // namespace
}  // namespace kuis
