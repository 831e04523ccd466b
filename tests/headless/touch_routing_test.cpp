// The core's touch routing with an ad layer of the test's own behind the
// AdLayer interface alone, as a real network would plug in: the screen is
// 300 x 300 with the fixture's 100 x 100 stage at scale 2 from (50, 50); the
// fake's ad is the strip y < 140 across the screen. The stage's mc_a covers
// stage (40..60, 40..60), screen (130..170, 130..170): its top 10 screen
// units lie under the ad.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/core/directory_storage.h"
#include "platform/core/no_ad_network.h"
#include "platform/core/stage_runtime.h"
#include "platform/headless/headless_lifecycle.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/recording_log.h"

namespace kuis {
namespace {

// Feeds pointer events in screen units into a StageRuntime and checks who received them, through
// one list that the ad layer and the mc_a handlers both append to, so that order across the two
// receivers is tested as well. The fixture connects the back-end parts, sets the screen, registers
// the frame action that attaches the handlers and then launches. The tests after that drive
// pointers, a hand-set clock or the drawing flags. Positions are compared exactly, which works
// because dividing the chosen whole numbers by the scale of 2 leaves no rounding.
struct Heard {
  std::string who;  // "ad" or "mc_a"
  TouchPhase phase;
  double x, y;
  bool operator==(const Heard&) const = default;
};

// Holds a reference to the list, so the list must outlive the layer. Entries from here keep screen
// units, while those from mc_a are in stage units.
class StripAd final : public AdLayer {
 public:
  explicit StripAd(std::vector<Heard>& heard) : heard_(heard) {}
  std::uint64_t revision() const override { return revision_; }
  // The bound is exclusive: y = 135 is the ad's, y = 140 already belongs to the stage.
  bool hits(double, double y, const ScreenLayout&) const override { return y < 140; }
  void touch(TouchPhase phase, double x, double y, const ScreenLayout&) override {
    heard_.push_back({"ad", phase, x, y});
  }
  // Public so that a test can bump it by hand and stand for a change in what the ads show.
  std::uint64_t revision_ = 0;

 private:
  std::vector<Heard>& heard_;
};

class TouchRouting : public ::testing::Test {
 protected:
  TouchRouting()
      : core(fixture.movie, settings()),
        sound(core.scheduler(), *fixture.movie, nullptr),
        storage(fixture.storageDir.path()),
        lifecycle(nullptr),
        log(core.scheduler(), nullptr),
        ad(heard) {
    core.connect(BackEndParts{sound, storage, lifecycle, log, ads, &ad});
    // A screen point maps to the stage as (x - 50) / 2, (y - 50) / 2, so a press at (150, 150)
    // reaches mc_a as (50, 50).
    core.setScreen(ScreenLayout{Rect{0, 0, 300, 300}, Letterbox{2, 50, 50}});
    core.stage().setFrameAction(1, [this] {
      core.stage().stop();
      for (TouchPhase phase : {TouchPhase::Begin, TouchPhase::Move, TouchPhase::End}) {
        core.stage().object("mc_a").addTouchHandler(phase, "record",
                                                    [this, phase](const TouchEvent& e) {
                                                      heard.push_back({"mc_a", phase, e.x, e.y});
                                                    });
      }
    });
    core.launch();
  }

  // The runtime on a clock of the test's own, as a back end with a real one.
  StageRuntimeSettings settings() {
    StageRuntimeSettings s;
    // Reads clockMs at each call through the captured fixture, so a test moves time by assigning
    // to it; it stays at 0 otherwise.
    s.clock = [this] { return clockMs; };
    return s;
  }

  // Members are initialised in this order, whatever the constructor's list says: the movie must
  // exist before core, core before the parts that take its scheduler, and heard before ad, which
  // refers to it.
  testing::HeadlessFixture fixture;
  double clockMs = 0;
  std::vector<Heard> heard;
  StageRuntime core;
  HeadlessSoundOutput sound;
  DirectoryStorage storage;
  HeadlessLifecycle lifecycle;
  RecordingLog log;
  NoAdNetwork ads;
  StripAd ad;
};

using Phase = PointerPhase;
using TP = TouchPhase;

struct Event {
  Phase phase;
  std::int64_t pointer;
  double x, y;
};

struct RoutingCase {
  const char* name;
  std::vector<Event> events;
  std::vector<Heard> heard;
};

class Routes : public TouchRouting, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(Routes, EachTouchToTheAdOrTheObjectWhereItBegan) {
  for (const Event& e : GetParam().events) core.pointer(e.phase, e.pointer, e.x, e.y);
  EXPECT_EQ(heard, GetParam().heard);
}

// Expected stage positions follow from the letterbox: a move to (160, 160) is heard at (55, 55).
// The (0, 0) given with a Cancel must not show up in the result; the End repeats the last
// position, such as (160, 138) on the ad.
INSTANTIATE_TEST_SUITE_P(
    Cases, Routes,
    ::testing::Values(
        RoutingCase{
            "OnTheStageThroughTheLetterbox",
            {{Phase::Down, 1, 150, 150}, {Phase::Move, 1, 152, 150}, {Phase::Up, 1, 152, 150}},
            {{"mc_a", TP::Begin, 50, 50}, {"mc_a", TP::Move, 51, 50}, {"mc_a", TP::End, 51, 50}}},
        RoutingCase{
            "BegunOnTheAdStaysTheAdsOverTheStage",
            {{Phase::Down, 1, 150, 135}, {Phase::Move, 1, 150, 150}, {Phase::Up, 1, 150, 150}},
            {{"ad", TP::Begin, 150, 135}, {"ad", TP::Move, 150, 150}, {"ad", TP::End, 150, 150}}},
        RoutingCase{"TwoPointersEachTheirOwn",
                    {{Phase::Down, 1, 150, 135},
                     {Phase::Down, 2, 150, 150},
                     {Phase::Up, 1, 150, 135},
                     {Phase::Up, 2, 150, 150}},
                    {{"ad", TP::Begin, 150, 135},
                     {"mc_a", TP::Begin, 50, 50},
                     {"ad", TP::End, 150, 135},
                     {"mc_a", TP::End, 50, 50}}},
        RoutingCase{
            "MovesAndEndsOfAPointerNotDownReachNothing",
            {{Phase::Move, 1, 150, 150}, {Phase::Up, 1, 150, 150}, {Phase::Cancel, 1, 0, 0}},
            {}},
        RoutingCase{
            "APressOfAPointerDownEndsItsTouchWhereItLastWas",
            {{Phase::Down, 1, 150, 150}, {Phase::Move, 1, 160, 160}, {Phase::Down, 1, 150, 135}},
            {{"mc_a", TP::Begin, 50, 50},
             {"mc_a", TP::Move, 55, 55},
             {"mc_a", TP::End, 55, 55},
             {"ad", TP::Begin, 150, 135}}},
        RoutingCase{"ACancelEndsTheTouchWhereItLastWas",
                    {{Phase::Down, 1, 150, 135},
                     {Phase::Move, 1, 160, 138},
                     {Phase::Cancel, 1, 0, 0},
                     {Phase::Down, 2, 150, 150},
                     {Phase::Cancel, 2, 0, 0}},
                    {{"ad", TP::Begin, 150, 135},
                     {"ad", TP::Move, 160, 138},
                     {"ad", TP::End, 160, 138},
                     {"mc_a", TP::Begin, 50, 50},
                     {"mc_a", TP::End, 50, 50}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Four entries are two Begins and two Ends, so the Move after the cancel must add none. The order
// of the two Ends is left open: only their receivers must differ.
TEST_F(TouchRouting, LosingTheInputEndsEveryTouch) {
  core.pointer(Phase::Down, 1, 150, 135);
  core.pointer(Phase::Down, 2, 150, 150);
  core.cancelPointers();
  core.pointer(Phase::Move, 2, 155, 150);
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[2].phase, TP::End);
  EXPECT_EQ(heard[3].phase, TP::End);
  EXPECT_NE(heard[2].who, heard[3].who);
}

// Input comes after what fell due before its moment, and before what falls
// due at it.
TEST_F(TouchRouting, InputFollowsWhatFellDueBeforeIt) {
  // The callbacks write into the same list as the touches, so its order shows when each ran; their
  // phase and position are only fillers.
  core.scheduler().schedule(10, [this] { heard.push_back({"due at 10", TP::Begin, 0, 0}); });
  core.scheduler().schedule(20, [this] { heard.push_back({"due at 20", TP::Begin, 0, 0}); });
  // Both callbacks are due by now, yet pointer() may run only the one at 10 before it delivers the
  // touch; the one at 20 waits for runDue().
  clockMs = 20;
  core.pointer(Phase::Down, 1, 150, 150);
  core.runDue();
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].who, "due at 10");
  EXPECT_EQ(heard[1].who, "mc_a");
  EXPECT_EQ(heard[2].who, "due at 20");
}

// What the ads show is part of the picture: a change of theirs asks for a draw.
TEST_F(TouchRouting, AChangeOfTheAdsAsksForADraw) {
  EXPECT_TRUE(core.needsDraw());  // nothing drawn yet
  core.drawn();
  EXPECT_FALSE(core.needsDraw());
  // Each of the three causes is tried alone after a drawn() has cleared the flag: the ad's
  // revision, a change on the stage, and invalidate() with nothing changed.
  ++ad.revision_;
  EXPECT_TRUE(core.needsDraw());
  core.drawn();
  core.stage().object("mc_a").setVisible(false);
  EXPECT_TRUE(core.needsDraw());
  core.drawn();
  core.invalidate();
  EXPECT_TRUE(core.needsDraw());
}

}  // namespace
}  // namespace kuis
