// The stage player's touches and handlers on the fixture movie
// (stage_fixture.h): a touch goes to the topmost visible object under it,
// handlers are held by identity through changes made during a dispatch, and
// per-frame tick listeners run while they are attached.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/stage/stage_player.h"
#include "stage_fixture.h"

namespace kuis {
namespace {

using testing::PlayerTest;

// ---------------------------------------------------------------------------
// Touch routing

struct HitCase {
  const char* name;
  // Hidden after the handlers are attached, so a hidden object still has handlers that must stay
  // silent.
  std::vector<const char*> hidden;
  double x, y;
  const char* expected;  // "" for no object
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second testing::Test
// base beside PlayerTest's.
class HitTest : public PlayerTest, public ::testing::WithParamInterface<HitCase> {};

// Logs the touched object's name for all three phases of one touch at a single point. A hit must
// therefore give the expected name three times, and a miss must leave the log empty and make
// hitTest return null.
TEST_P(HitTest, GoesToTheTopmostVisibleObject) {
  player.start();
  player.gotoAndStop("start", "a");
  std::vector<std::string> got;
  for (const char* name : {"box", "cover", "low", "score"}) {
    StageObject& o = player.object(name);
    for (TouchPhase phase : {TouchPhase::Begin, TouchPhase::Move, TouchPhase::End}) {
      o.addTouchHandler(phase, "log", [&got, name](const TouchEvent&) { got.push_back(name); });
    }
  }
  for (const char* name : GetParam().hidden) player.object(name).setVisible(false);
  player.touch(TouchPhase::Begin, GetParam().x, GetParam().y);
  player.touch(TouchPhase::Move, GetParam().x, GetParam().y);
  player.touch(TouchPhase::End, GetParam().x, GetParam().y);
  const std::string expected = GetParam().expected;
  if (expected.empty()) {
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(player.hitTest(GetParam().x, GetParam().y), nullptr);
  } else {
    EXPECT_EQ(got, std::vector<std::string>(3, expected));
  }
}

// At (100,100) cover spans 95..105, box 90..110 and low 80..120, so x 108 passes cover and lands
// on box. The left edge counts as inside and the right edge as outside: 80 hits low, 120 hits
// nothing. The decoration lies over every point at depth 100, yet takes no touch.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(HitCase{"Topmost", {}, 100, 100, "cover"},
                      HitCase{"OutsideTheTopOne", {}, 108, 100, "box"},
                      HitCase{"HiddenTakesNoTouch", {"cover"}, 100, 100, "box"},
                      HitCase{"TwoHidden", {"cover", "box"}, 100, 100, "low"},
                      HitCase{"RightEdgeIsOutside", {}, 120, 100, ""},
                      HitCase{"LeftEdgeIsInside", {}, 80, 100, "low"},
                      HitCase{"OnlyDecoration", {}, 190, 190, ""},
                      HitCase{"TextField", {}, 10, 10, "score"},
                      HitCase{"AllHidden", {"cover", "box", "low"}, 100, 100, ""}),
    [](const auto& info) { return info.param.name; });

// An ad is 50 by 20 from its origin, so at (90,90) it covers (100,100). Both ads lie in the same
// place, which leaves their age to decide; hiding the younger gives the touch back to the older.
TEST_F(PlayerTest, RunTimeObjectsTakeTouchesAboveThePlacedOnesLaterAbove) {
  player.start();
  player.gotoAndStop("start", "a");
  StageObject& first = player.addObject("ad", 90, 90);
  EXPECT_EQ(player.hitTest(100, 100), &first);
  StageObject& second = player.addObject("ad", 90, 90);
  EXPECT_EQ(player.hitTest(100, 100), &second);
  second.setVisible(false);
  EXPECT_EQ(player.hitTest(100, 100), &first);
}

TEST_F(PlayerTest, TouchSeesTweenedScale) {
  player.start();
  player.gotoFrame(10, false);  // mover at x 100, scale 2: box 80..120
  // At scale 1 the box would end at x 110 and miss 115, so this hit depends on the tweened scale.
  EXPECT_EQ(player.hitTest(115, 45), &player.object("mover"));
  const Rect r = player.object("mover").stageBounds();
  EXPECT_EQ(r.x, 80);
  EXPECT_EQ(r.w, 40);
}

// ---------------------------------------------------------------------------
// Handlers by identity

TEST_F(PlayerTest, AttachingTwiceKeepsOneAndDetachRemovesIt) {
  player.start();
  player.gotoAndStop("start", "a");
  StageObject& cover = player.object("cover");
  int first = 0, second = 0;
  cover.addTouchHandler(TouchPhase::Begin, "tarik", [&](const TouchEvent&) { ++first; });
  // The same phase and id are already taken, so this callable is dropped and the first one stays.
  cover.addTouchHandler(TouchPhase::Begin, "tarik", [&](const TouchEvent&) { ++second; });
  player.touch(TouchPhase::Begin, 100, 100);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(cover.hasTouchHandler(TouchPhase::Move, "tarik"));  // phases apart
  cover.removeTouchHandler(TouchPhase::Begin, "tarik");
  player.touch(TouchPhase::Begin, 100, 100);
  EXPECT_EQ(first, 1);
  // Once detached, the id is free again and the new callable is taken.
  cover.addTouchHandler(TouchPhase::Begin, "tarik", [&](const TouchEvent&) { ++second; });
  player.touch(TouchPhase::Begin, 100, 100);
  EXPECT_EQ(second, 1);
}

TEST_F(PlayerTest, HandlersRunInAttachOrderWithTheTouchPoint) {
  player.start();
  player.gotoAndStop("start", "a");
  std::vector<std::string> got;
  StageObject& cover = player.object("cover");
  // The ids are out of alphabetical order on purpose: handlers kept sorted by id would give a, b,
  // c and fail.
  for (const char* id : {"b", "a", "c"}) {
    cover.addTouchHandler(TouchPhase::Move, id, [&got, id](const TouchEvent& e) {
      got.push_back(std::string(id) + std::to_string(static_cast<int>(e.x)));
    });
  }
  player.touch(TouchPhase::Move, 101, 99);
  EXPECT_EQ(got, (std::vector<std::string>{"b101", "a101", "c101"}));
}

struct DispatchCase {
  const char* name;
  // What handler "first" does to the object it is attached to.
  std::function<void(StagePlayer&, StageObject&, std::vector<std::string>&)> first;
  // The log of the touch during which the change is made, then the log of a second touch after
  // going to the same frame again.
  std::vector<std::string> firstTouch, secondTouch;
};

class DispatchTest : public PlayerTest, public ::testing::WithParamInterface<DispatchCase> {};

// Pins down when a change to the handlers takes effect: a detached handler is skipped at once,
// while an attached one waits for the next touch.
TEST_P(DispatchTest, ChangesDuringADispatch) {
  player.start();
  player.gotoAndStop("start", "a");
  std::vector<std::string> got;
  StageObject& cover = player.object("cover");
  cover.addTouchHandler(TouchPhase::Begin, "first", [&](const TouchEvent&) {
    got.push_back("first");
    GetParam().first(player, cover, got);
  });
  cover.addTouchHandler(TouchPhase::Begin, "second",
                        [&](const TouchEvent&) { got.push_back("second"); });
  player.touch(TouchPhase::Begin, 100, 100);
  EXPECT_EQ(got, GetParam().firstTouch);
  got.clear();
  // Returns the playhead for the case that jumped away. In the others it is still within cover's
  // run, so the handlers stay. The cover reference is not used after the first touch, since one
  // case removes that object.
  player.gotoAndStop("start", "a");
  player.touch(TouchPhase::Begin, 100, 100);
  EXPECT_EQ(got, GetParam().secondTouch);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DispatchTest,
    ::testing::Values(DispatchCase{"DetachesTheNext",
                                   [](StagePlayer&, StageObject& o, auto&) {
                                     // "second" is removed before its turn, so it runs in neither
                                     // touch.
                                     o.removeTouchHandler(TouchPhase::Begin, "second");
                                   },
                                   {"first"},
                                   {"first"}},
                      DispatchCase{"DetachesItself",
                                   [](StagePlayer&, StageObject& o, auto&) {
                                     o.removeTouchHandler(TouchPhase::Begin, "first");
                                   },
                                   {"first", "second"},
                                   {"second"}},
                      DispatchCase{"AttachesAnother",
                                   [](StagePlayer&, StageObject& o, auto& got) {
                                     // On the second touch "first" attaches "third" again; the id
                                     // is taken by then, so "third" is logged once.
                                     o.addTouchHandler(
                                         TouchPhase::Begin, "third",
                                         [&got](const TouchEvent&) { got.push_back("third"); });
                                   },
                                   {"first", "second"},
                                   {"first", "second", "third"}},
                      // The jump removes the object under the running handler; after
                      // re-entry the fresh object has no handlers.
                      DispatchCase{
                          "JumpsAwayFromTheObject",
                          [](StagePlayer& p, StageObject&, auto&) { p.gotoAndStop("start", "b"); },
                          {"first"},
                          {}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Per-frame tick

TEST_F(PlayerTest, TickRunsWhilePlayingAndStoppedAfterTheMove) {
  // The second listener shares the id "tick" and is ignored, so -1 is never logged. start() gives
  // no tick; the first advance moves to frame 2 and ticks, the second ticks on frame 2 while
  // stopped, and the third comes after the removal.
  std::vector<int> ticks;
  player.addFrameTickListener("tick", [&] { ticks.push_back(player.currentFrame()); });
  player.addFrameTickListener("tick", [&] { ticks.push_back(-1); });
  player.start();
  player.advanceFrame();
  player.stop();
  player.advanceFrame();
  player.removeFrameTickListener("tick");
  player.advanceFrame();
  EXPECT_EQ(ticks, (std::vector<int>{2, 2}));
}

// In the first frame "a" removes "b" before its turn and adds "c", which must wait for the next
// frame. The second frame then logs "a" and "c"; adding "c" again there changes nothing.
TEST_F(PlayerTest, TickListenerRemovedByAnotherIsNotCalled) {
  std::vector<std::string> got;
  player.addFrameTickListener("a", [&] {
    got.push_back("a");
    player.removeFrameTickListener("b");
    player.addFrameTickListener("c", [&] { got.push_back("c"); });
  });
  player.addFrameTickListener("b", [&] { got.push_back("b"); });
  player.start();
  player.advanceFrame();
  player.advanceFrame();
  EXPECT_EQ(got, (std::vector<std::string>{"a", "a", "c"}));
}

}  // namespace
}  // namespace kuis
