// Frame pacing and redraws on the SDL back end's clock: frame ticks keep to
// the movie's frame rate without drift, a stall is caught up by a few ticks
// only, a still stage takes no ticks until something moves it, and a frame is
// presented only when something visible changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "app/quiz_stage.h"
#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

// The contract movie plays at 24 frames a second.
constexpr double kPeriodMs = 1000.0 / 24;

TEST(FramePacing, TicksKeepToTheFrameRateWithoutDrift) {
  SdlRun run;
  run.backend().launch();
  // Loop turns at odd moments, 7 ms apart: ticks still fall due on the
  // frame grid, so after 10 s there have been exactly 240.
  run.advance(10000);
  EXPECT_EQ(run.backend().frameTicks(), 240u);
  EXPECT_EQ(run.backend().framesSkipped(), 0u);
}

TEST(FramePacing, AStallIsCaughtUpByAFewTicksOnly) {
  SdlRun run;
  run.backend().launch();
  run.advance(500);
  const auto before = run.backend().frameTicks();
  run.stall(3000);  // the loop does not turn for 3 s
  run.advance(1);
  const auto caughtUp = run.backend().frameTicks() - before;
  EXPECT_LE(caughtUp, 6u) << "ticks raced through the stall";
  EXPECT_GE(caughtUp, 1u);
  EXPECT_GT(run.backend().framesSkipped(), 60u);
  // Afterwards ticks go on at the frame rate from where the clock is.
  const auto after = run.backend().frameTicks();
  run.advance(1000);
  EXPECT_NEAR(static_cast<double>(run.backend().frameTicks() - after), 1000 / kPeriodMs, 1.0);
}

// Grid points k * period after the launch (at 0) in (from, to].
std::int64_t gridPointsBetween(double from, double to) {
  return static_cast<std::int64_t>(std::floor(to / kPeriodMs)) -
         static_cast<std::int64_t>(std::floor(from / kPeriodMs));
}

TEST(FramePacing, AStillStageTakesNoTicksAndResumesOnTheGrid) {
  SdlRun run;
  QuizStage game(run.backend().platform());
  run.backend().launch();
  ASSERT_TRUE(run.untilFrame(76));
  run.advance(200);
  // The menu is stopped with nothing turning: no tick is worth waking for.
  ASSERT_FALSE(run.stage().needsFrameTicks());
  const auto ticks = run.backend().frameTicks();
  run.advance(2000);
  EXPECT_EQ(run.backend().frameTicks(), ticks);

  // A tick listener wakes the ticks: one per grid point from then on.
  int calls = 0;
  run.stage().addFrameTickListener("probe", [&] { ++calls; });
  const double from = run.backend().now();
  run.advance(1000);
  EXPECT_EQ(calls, gridPointsBetween(from, run.backend().now()));

  // Still again once it goes; then a touch that starts the game plays on.
  run.stage().removeFrameTickListener("probe");
  run.advance(100);
  const auto still = run.backend().frameTicks();
  run.advance(1000);
  EXPECT_EQ(run.backend().frameTicks(), still);
  run.click(240, 400);
  EXPECT_TRUE(run.advanceUntil([&] { return run.stage().currentFrame() != 76; }, 1000));
}

// A timer started in frame 10's action (tick 9, at 375 ms) is due 250 ms on,
// on the grid point of tick 15; when it sets the stopped stage playing, frame
// 11 arrives at that tick, in the loop's turn that runs the timer, as it
// would had every tick run, and not one period later.
TEST(FramePacing, AStartOnAGridPointTicksThere) {
  SdlRun run;
  StagePlayer& stage = run.stage();
  std::shared_ptr<Timer> timer;
  stage.setFrameAction(10, [&] {
    stage.stop();
    timer = run.backend().platform().timers.makeTimer(250, 1);
    timer->addTickHandler("go", [&] { stage.play(); });
    timer->start();
  });
  double arrived = -1;
  stage.setFrameAction(11, [&] { arrived = run.backend().now(); });
  run.backend().launch();
  run.advance(1000);
  ASSERT_GT(arrived, 0);
  EXPECT_LT(arrived, 625 + 7);  // the first turn at or after 625 ms, not after 666.67
}

TEST(Redraws, OnlyWhenSomethingVisibleChanged) {
  SdlRun run;
  QuizStage game(run.backend().platform());
  run.backend().launch();
  ASSERT_TRUE(run.untilFrame(76));
  run.advance(200);
  // Resting on the menu: nothing is drawn.
  const auto presented = run.backend().framesPresented();
  run.advance(2000);
  EXPECT_EQ(run.backend().framesPresented(), presented);
  // One visible change, one frame.
  run.stage().object("btn_play").setVisible(false);
  run.advance(100);
  EXPECT_EQ(run.backend().framesPresented(), presented + 1);
  // The window shown again (exposed) is drawn again though nothing changed.
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(run.backend().window());
  run.push(exposed);
  EXPECT_EQ(run.backend().framesPresented(), presented + 2);
}

}  // namespace
}  // namespace kuis::testing
