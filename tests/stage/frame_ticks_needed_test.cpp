// Whether the stage needs frame ticks: the answer must match what a tick
// would do, since a back end that trusts a wrong "no" freezes the stage and
// a wrong "yes" keeps the machine awake for nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/stage/stage_player.h"
#include "stage_fixture.h"

namespace kuis {
namespace {

using testing::fixtureMovie;

// Checks needsFrameTicks() against the effect of a real tick. A case's setUp brings a new player
// on the fixture movie into some state; the test asks for the answer, then advances one frame and
// looks for a change. Listeners added by setUp count their calls in an integer owned by the test,
// so a tick that only runs a listener is noticed too.
struct TicksCase {
  const char* name;
  std::function<void(StagePlayer&, int& listenerCalls)> setUp;
  bool needed;
};

class FrameTicksNeeded : public ::testing::TestWithParam<TicksCase> {};

TEST_P(FrameTicksNeeded, MatchesWhatATickWouldDo) {
  const TicksCase& c = GetParam();
  StagePlayer player(fixtureMovie());
  int listenerCalls = 0;
  c.setUp(player, listenerCalls);
  // Asked before the tick, because advanceFrame() may change the state the answer describes.
  ASSERT_EQ(player.needsFrameTicks(), c.needed);

  // Taken after setUp, which may itself have ticked the player and run listeners; only the next
  // tick is to be measured.
  const std::uint64_t revision = player.revision();
  const int frame = player.currentFrame();
  const int calls = listenerCalls;
  player.advanceFrame();
  // Any one sign is enough. With a listener on an otherwise still frame, only the call count
  // moves.
  const bool didSomething =
      player.revision() != revision || player.currentFrame() != frame || listenerCalls != calls;
  EXPECT_EQ(didSomething, c.needed);
}

// Showing a named picture holds the clip on it, so ticks no longer turn its pictures.
void holdSpinner(StagePlayer& p) {
  p.object("spinner").showPicture("stop");
}

// The cases build on each other: stopped at "start", label "a" is still, while label "b" has the
// spinner turning and so needs ticks even though the playhead rests.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTicksNeeded,
    ::testing::Values(TicksCase{"NotStarted", [](StagePlayer&, int&) {}, false},
                      TicksCase{"PlayingOn", [](StagePlayer& p, int&) { p.start(); }, true},
                      TicksCase{"StoppedOnAStillFrame",
                                [](StagePlayer& p, int&) {
                                  p.start();
                                  p.gotoAndStop("start", "a");
                                },
                                false},
                      TicksCase{"StoppedWithAClipShowingItsPicturesInTurn",
                                [](StagePlayer& p, int&) {
                                  p.start();
                                  p.gotoAndStop("start", "b");
                                },
                                true},
                      TicksCase{"StoppedWithThatClipHeldOnAPicture",
                                [](StagePlayer& p, int&) {
                                  p.start();
                                  p.gotoAndStop("start", "b");
                                  holdSpinner(p);
                                },
                                false},
                      TicksCase{"StoppedAfterLeavingTheTurningClipsFrames",
                                [](StagePlayer& p, int&) {
                                  p.start();
                                  p.gotoAndStop("start", "b");
                                  // The spinner was turning at "b"; once its frame is left it must
                                  // no longer ask for ticks.
                                  p.gotoAndStop("start", "a");
                                },
                                false},
                      TicksCase{"PlayingOnTheLastFrame",
                                [](StagePlayer& p, int&) {
                                  p.start();
                                  p.gotoAndPlay("end", "b");
                                  p.advanceFrame();
                                  // With the spinner held, only the playhead could still need
                                  // ticks, and though playing it has no further frame to reach.
                                  holdSpinner(p);
                                },
                                false},
                      TicksCase{"StoppedWithATickListener",
                                [](StagePlayer& p, int& calls) {
                                  p.start();
                                  p.gotoAndStop("start", "a");
                                  p.addFrameTickListener("count", [&calls] { ++calls; });
                                },
                                true},
                      TicksCase{"StoppedAfterTheListenerRemovedItselfInItsTick",
                                [](StagePlayer& p, int& calls) {
                                  p.start();
                                  p.gotoAndStop("start", "a");
                                  p.addFrameTickListener("count", [&p, &calls] {
                                    ++calls;
                                    // Removal happens while the player is calling this very
                                    // listener, so it must cope with that.
                                    p.removeFrameTickListener("count");
                                  });
                                  // Runs the listener once, so calls is already 1 when the test
                                  // takes its snapshot and must still be 1 after the measured
                                  // tick.
                                  p.advanceFrame();
                                },
                                false}),
    [](const ::testing::TestParamInfo<TicksCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis
