// The stage player's semantics on the fixture movie (stage_fixture.h).
#include "platform/stage/stage_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stage_fixture.h"

namespace kuis {
namespace {

using testing::fixtureMovie;
using testing::PlayerTest;

// ---------------------------------------------------------------------------
// Arrival actions

struct ArrivalCase {
  const char* name;
  // Drives the player from its state before start(), so each case has to call start() itself.
  std::function<void(StagePlayer&)> steps;
  std::vector<int> actions;  // frames whose action ran, in order
  int frame;                 // where the playhead ends
  // Whether the player still counts as playing, which is apart from whether the playhead can move:
  // LastFrameHolds ends with true.
  bool playing;
};

class ArrivalTest : public PlayerTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(ArrivalTest, RunsTheActionOfEveryArrival) {
  // The actions must be set before the steps run, because start() already runs the action of frame
  // 1.
  logEveryAction();
  const ArrivalCase& c = GetParam();
  c.steps(player);
  EXPECT_EQ(log, c.actions);
  EXPECT_EQ(player.currentFrame(), c.frame);
  EXPECT_EQ(player.playing(), c.playing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArrivalTest,
    ::testing::Values(
        ArrivalCase{"PlayOn",
                    [](StagePlayer& p) {
                      // start() arrives on frame 1, and each advance moves one frame on and runs
                      // its action, which gives 1, 2, 3.
                      p.start();
                      p.advanceFrame();
                      p.advanceFrame();
                    },
                    {1, 2, 3},
                    3,
                    true},
        ArrivalCase{"StopHoldsTheFrame",
                    [](StagePlayer& p) {
                      p.start();
                      p.stop();
                      p.advanceFrame();
                      p.advanceFrame();
                    },
                    {1},
                    1,
                    false},
        ArrivalCase{"PlayingJump",
                    [](StagePlayer& p) {
                      p.start();
                      // The jump lands straight on frame 5 and runs no action of frames 2 to 4 on
                      // the way; playing then goes on to 6.
                      p.gotoAndPlay("mid", "a");
                      p.advanceFrame();
                    },
                    {1, 5, 6},
                    6,
                    true},
        ArrivalCase{"StoppingJump",
                    [](StagePlayer& p) {
                      p.start();
                      p.gotoAndStop("end", "b");
                      p.advanceFrame();
                    },
                    {1, 11},
                    11,
                    false},
        ArrivalCase{"JumpToTheCurrentFrame",
                    [](StagePlayer& p) {
                      p.start();
                      p.gotoAndStop("mid", "a");
                      // The playhead is already on frame 5, yet the jump counts as a new arrival
                      // and runs the action again.
                      p.gotoAndStop("mid");
                    },
                    {1, 5, 5},
                    5,
                    false},
        ArrivalCase{"LastFrameHolds",
                    [](StagePlayer& p) {
                      p.start();
                      // On the last frame an advance neither wraps round to frame 1 nor runs the
                      // action of frame 12 again.
                      p.gotoFrame(12, true);
                      p.advanceFrame();
                      p.advanceFrame();
                    },
                    {1, 12},
                    12,
                    true},
        ArrivalCase{"PlayAfterStop",
                    [](StagePlayer& p) {
                      p.start();
                      p.gotoAndStop("intro");
                      // play() only sets the playhead going: the action of frame 2 is not run
                      // again, and the next one is that of frame 3.
                      p.play();
                      p.advanceFrame();
                    },
                    {1, 2, 3},
                    3,
                    true},
        ArrivalCase{"NothingBeforeStart", [](StagePlayer& p) { p.advanceFrame(); }, {}, 1, false}),
    [](const auto& info) { return info.param.name; });

// Checks what an action finds on the stage. Frame 3's action must already see cover, placed on
// that frame, and frame 7's action must no longer see it. What the action hides must still be
// hidden once the jump returns.
TEST_F(PlayerTest, ActionSeesItsFrameObjectsAndNotTheLeftOnes) {
  std::vector<std::string> seen;
  player.setFrameAction(3, [&] {
    seen.push_back(player.find("cover") ? "cover" : "-");
    player.object("cover").setVisible(false);  // before the frame is drawn
  });
  player.setFrameAction(7, [&] { seen.push_back(player.find("cover") ? "cover" : "-"); });
  std::vector<int> arrivedBefore;
  struct Recorder : StageObserver {
    // A local struct cannot use the test's local variables, so the vector is reached through a
    // pointer, set before the observer is handed over.
    std::vector<int>* frames;
    void arrived(int frame) override { frames->push_back(frame); }
  } recorder;
  recorder.frames = &arrivedBefore;
  player.setObserver(&recorder);
  player.start();
  player.gotoAndStop("start", "a");
  EXPECT_FALSE(player.object("cover").visible());
  player.gotoFrame(7, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"cover", "-"}));
  EXPECT_EQ(arrivedBefore, (std::vector<int>{1, 3, 7}));
}

// The action of frame 3 jumps on to frame 11 while gotoAndPlay is still running. When the outer
// call finishes it must not bring back its own frame, its objects or its playing state, so the
// player ends stopped on 11, with spinner there and cover gone.
TEST_F(PlayerTest, ANestedJumpFromAnActionWins) {
  player.setFrameAction(3, [&] { player.gotoAndStop("end", "b"); });
  player.setFrameAction(11, [&] { log.push_back(11); });
  player.start();
  player.gotoAndPlay("start", "a");
  EXPECT_EQ(player.currentFrame(), 11);
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(log, std::vector<int>{11});
  EXPECT_EQ(player.find("cover"), nullptr);
  EXPECT_NE(player.find("spinner"), nullptr);
}

// The running action and behaviour still read their own captures after
// replacing themselves (small captures live inside the function object).
TEST_F(PlayerTest, AnActionOrBehaviourMayReplaceItself) {
  // start() runs this action, which first installs its successor and then logs 7 from its own
  // capture. The second arrival on frame 1 logs -1.
  player.setFrameAction(1, [this, mark = 7] {
    player.setFrameAction(1, [this] { log.push_back(-1); });
    log.push_back(mark);
  });
  // The first ad clears the behaviour and still logs 9; the second ad finds none and logs nothing.
  player.setClassBehaviour("ad", [this, mark = 9](StageObject&) {
    player.setClassBehaviour("ad", nullptr);
    log.push_back(mark);
  });
  player.start();
  player.gotoFrame(1, false);
  player.addObject("ad", 0, 0);
  player.addObject("ad", 0, 0);
  EXPECT_EQ(log, (std::vector<int>{7, -1, 9}));
  // Replacing an action keeps the count at one for the frame.
  EXPECT_EQ(player.frameActionCount(), 1);
}

// ---------------------------------------------------------------------------
// Object identity over a run

struct IdentityCase {
  const char* name;
  std::function<void(StagePlayer&)> move;  // from frame 3, stopped
  // True where the move stays within one run of box, so that the object and all its state must
  // survive.
  bool sameObject;
};

class IdentityTest : public PlayerTest, public ::testing::WithParamInterface<IdentityCase> {};

// Gives box a state that differs from its placement in visibility, position, picture and handlers,
// then makes the move. Either all of it must still be there on the same object, or a new object
// must stand as placed with none of it.
TEST_P(IdentityTest, KeepsTheObjectWithinItsRunOnly) {
  player.start();
  player.gotoAndStop("start", "a");
  StageObject& box = player.object("box");
  const auto firstSerial = box.serial();
  // The plain reference box may name a removed object after the move, so from then on the test
  // asks this ref, which can tell whether its object is still there.
  const ObjectRef ref = player.ref(box);
  box.setVisible(false);
  box.setPosition(1, 2);
  box.showPicture("hit");
  int touches = 0;
  box.addTouchHandler(TouchPhase::Begin, "count", [&](const TouchEvent&) { ++touches; });

  GetParam().move(player);

  StageObject& now = player.object("box");
  EXPECT_EQ(ref.valid(), GetParam().sameObject);
  // The same serial and the same address show that the object itself was kept, rather than a copy
  // with equal values.
  if (GetParam().sameObject) {
    EXPECT_EQ(now.serial(), firstSerial);
    EXPECT_FALSE(now.visible());
    EXPECT_EQ(now.x(), 1);
    EXPECT_EQ(now.heldPicture(), "hit");
    EXPECT_TRUE(now.hasTouchHandler(TouchPhase::Begin, "count"));
    EXPECT_EQ(&ref.get(), &now);
  } else {
    // A later object gets a higher serial, and its values come from its placement again. The old
    // ref does not switch over to the new object of the same name; it throws.
    EXPECT_GT(now.serial(), firstSerial);
    EXPECT_TRUE(now.visible());
    EXPECT_EQ(now.x(), now.placement()->x);
    EXPECT_EQ(now.heldPicture(), "");
    EXPECT_EQ(now.currentPictureId(), now.placement()->pictures.front());
    EXPECT_FALSE(now.hasTouchHandler(TouchPhase::Begin, "count"));
    EXPECT_THROW(ref.get(), StageError);
  }
}

// box runs over frames 3-6 in section "a" and has a second run in section "b". Playing or jumping
// within 3-6 keeps the object, forwards or backwards. Leaving those frames ends it, even if the
// playhead comes straight back.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentityTest,
    ::testing::Values(IdentityCase{"PlayingOn",
                                   [](StagePlayer& p) {
                                     p.play();
                                     p.advanceFrame();
                                     p.advanceFrame();
                                   },
                                   true},
                      IdentityCase{"JumpWithinTheRun", [](StagePlayer& p) { p.gotoAndStop("mid"); },
                                   true},
                      IdentityCase{"JumpBackWithinTheRun",
                                   [](StagePlayer& p) {
                                     p.gotoAndStop("mid");
                                     p.gotoAndPlay("start");
                                   },
                                   true},
                      IdentityCase{"ReEntry",
                                   [](StagePlayer& p) {
                                     // Frame 7 has no box, so the object goes there and the jump
                                     // back makes another.
                                     p.gotoFrame(7, false);
                                     p.gotoAndStop("start", "a");
                                   },
                                   false},
                      IdentityCase{"ReEntryThroughTheSection",
                                   [](StagePlayer& p) {
                                     // Frame 2 lies before the run, so playing on from it enters
                                     // frame 3 afresh.
                                     p.gotoFrame(2, true);
                                     p.advanceFrame();
                                   },
                                   false},
                      IdentityCase{"AnotherRunOfTheName",
                                   [](StagePlayer& p) { p.gotoAndStop("start", "b"); }, false}),
    [](const auto& info) { return info.param.name; });

// Three rounds between the sections make six boxes. After sorting, equal serials would lie side by
// side, and adjacent_find would stop at them instead of at the end.
TEST_F(PlayerTest, SerialsAreNeverReused) {
  player.start();
  std::vector<std::uint64_t> serials;
  for (int round = 0; round < 3; ++round) {
    player.gotoAndStop("start", "a");
    serials.push_back(player.object("box").serial());
    player.gotoAndStop("start", "b");
    serials.push_back(player.object("box").serial());
  }
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(std::adjacent_find(serials.begin(), serials.end()), serials.end());
}

TEST_F(PlayerTest, MissingObjectNamesItAndTheFrame) {
  player.start();
  player.gotoAndStop("start", "b");
  EXPECT_EQ(player.find("cover"), nullptr);
  try {
    player.object("cover");
    // FAIL returns from the test rather than throwing, so the handler below sees only what
    // object() throws.
    FAIL() << "no StageError";
  } catch (const StageError& e) {
    EXPECT_STREQ(e.what(), "no object \"cover\" on the stage (frame 8)");
  }
}

// ---------------------------------------------------------------------------
// Run-time objects and classes

TEST_F(PlayerTest, RunTimeObjectsSurviveEveryJump) {
  player.start();
  StageObject& ad = player.addObject("ad", 5, 6);
  const ObjectRef ref = player.ref(ad);
  ad.setText("x");
  player.gotoAndStop("start", "a");
  player.gotoAndPlay("end", "b");
  player.advanceFrame();
  player.gotoFrame(1, false);
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(ref->x(), 5);
  EXPECT_EQ(ref->text(), "x");
  // An object made at run time is found under its class name.
  EXPECT_EQ(player.find("ad"), &ref.get());
  EXPECT_THROW(player.addObject("nope", 0, 0), StageError);
}

// banner is made on frame 8, kept on 9 and gone on 10, so the jump back to 8 makes it a second
// time. The ad added at run time sets off the same behaviour, which gives three calls; the advance
// to frame 9 adds none.
TEST_F(PlayerTest, ClassBehaviourRunsWheneverAnObjectOfItIsMade) {
  std::vector<std::string> made;
  player.setClassBehaviour("ad", [&](StageObject& o) {
    made.push_back(o.name() + "@" + std::to_string(player.currentFrame()));
  });
  player.start();
  player.gotoAndPlay("start", "b");  // banner (class ad) on 8-9
  player.advanceFrame();             // same banner on 9
  player.advanceFrame();             // gone on 10
  player.gotoAndStop("start", "b");  // made afresh
  player.addObject("ad", 0, 0);
  EXPECT_EQ(made, (std::vector<std::string>{"banner@8", "banner@8", "ad@8"}));
}

// ---------------------------------------------------------------------------
// Labels

struct LabelCase {
  const char* name;
  // The frame the jump starts from, which decides the section searched when the case names none.
  int from;
  const char* label;
  const char* section;  // nullptr: jump naming no section
  int frame;            // 0: StageError expected
  // The whole text of the error; left empty where the jump is expected to succeed.
  const char* message;
};

class LabelTest : public PlayerTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelTest, LooksUpInTheCurrentOrTheNamedSection) {
  const LabelCase& c = GetParam();
  player.start();
  player.gotoFrame(c.from, false);
  auto jump = [&] {
    // A null section selects the call without a section argument, since an empty name would be a
    // different request.
    if (c.section) {
      player.gotoAndStop(c.label, c.section);
    } else {
      player.gotoAndStop(c.label);
    }
  };
  if (c.frame == 0) {
    try {
      jump();
      FAIL() << "no StageError";
    } catch (const StageError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
    // A failed lookup must leave the playhead where it was, so the label has to be resolved before
    // anything moves.
    EXPECT_EQ(player.currentFrame(), c.from);
  } else {
    jump();
    EXPECT_EQ(player.currentFrame(), c.frame);
  }
}

// Without a section, the search covers only the one the playhead is in: "start" gives 3 from frame
// 4 and 8 from frame 12. Outside the sections only labels outside them count, so "start" from
// frame 7 is an error although both sections have one. A named section is searched from wherever
// the playhead stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTest,
    ::testing::Values(LabelCase{"CurrentSectionA", 4, "start", nullptr, 3, ""},
                      LabelCase{"CurrentSectionB", 12, "start", nullptr, 8, ""},
                      LabelCase{"NamedSection", 4, "start", "b", 8, ""},
                      LabelCase{"LabelWithoutSectionKey", 12, "end", nullptr, 11, ""},
                      LabelCase{"OutsideTheSections", 1, "intro", nullptr, 2, ""},
                      LabelCase{"OnlyInAnotherSection", 4, "end", nullptr, 0,
                                "no label \"end\" in section \"a\" (frame 4)"},
                      LabelCase{"OutsideTheSectionsNoFallBack", 7, "start", nullptr, 0,
                                "no label \"start\" outside the sections (frame 7)"},
                      LabelCase{"UnknownSection", 4, "start", "c", 0,
                                "no section \"c\" for label \"start\" (frame 4)"},
                      LabelCase{"UnknownLabel", 9, "nope", "b", 0,
                                "no label \"nope\" in section \"b\" (frame 9)"}),
    [](const auto& info) { return info.param.name; });

// The empty string stands for no section, both before the first section and between the two.
TEST_F(PlayerTest, CurrentSectionFollowsThePlayhead) {
  player.start();
  EXPECT_EQ(player.currentSection(), "");
  player.gotoAndStop("mid", "a");
  EXPECT_EQ(player.currentSection(), "a");
  player.gotoFrame(7, false);
  EXPECT_EQ(player.currentSection(), "");
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(PlayerTest, ClipShowsItsPicturesInTurnUntilHeld) {
  // Frame 8 shows red, and four advances give green, blue, red and green. Holding "stop" then
  // shows blue, and it must still be blue after two more advances, when a turning clip would have
  // moved on.
  player.start();
  player.gotoAndStop("start", "b");
  StageObject& spinner = player.object("spinner");
  std::vector<std::string> shown{spinner.currentPictureId()};
  for (int i = 0; i < 4; ++i) {
    player.advanceFrame();  // stopped: the clip still turns
    shown.push_back(spinner.currentPictureId());
  }
  spinner.showPicture("stop");
  player.advanceFrame();
  player.advanceFrame();
  shown.push_back(spinner.currentPictureId());
  EXPECT_EQ(shown, (std::vector<std::string>{"red", "green", "blue", "red", "green", "blue"}));
  EXPECT_EQ(spinner.heldPicture(), "stop");
  EXPECT_EQ(player.object("box").currentPictureId(), "blue");  // one picture: no turn
}

// The advance that brings the playhead to frame 8 also makes the spinner. That same advance must
// not turn it, or its first picture would never be seen; the turning starts with the next one.
TEST_F(PlayerTest, ClipMadeByPlayingOnShowsItsFirstPicture) {
  player.start();
  player.gotoFrame(7, true);
  player.advanceFrame();
  EXPECT_EQ(player.object("spinner").currentPictureId(), "red");
  player.advanceFrame();
  EXPECT_EQ(player.object("spinner").currentPictureId(), "green");
}

TEST_F(PlayerTest, UnknownPictureNameIsAnError) {
  player.start();
  player.gotoAndStop("start", "b");
  try {
    // box has a picture named "hit" and spinner has none, so picture names are looked up for each
    // object apart.
    player.object("spinner").showPicture("hit");
    FAIL() << "no StageError";
  } catch (const StageError& e) {
    EXPECT_STREQ(e.what(), "object \"spinner\" has no picture \"hit\" (frame 8)");
  }
  // The failed call leaves the clip unheld, so it goes on turning.
  EXPECT_EQ(player.object("spinner").heldPicture(), "");
}

// ---------------------------------------------------------------------------
// Tweens

TEST_F(PlayerTest, TweensFollowTheFrameUntilTheLogicMovesTheObject) {
  struct Sample {
    int frame;
    double x, scale, alpha;
  };
  // Position and scale run over frames 8-10, which makes frame 9 the halfway point: x 50 and scale
  // 1.5. After frame 10 they keep their end values. Alpha has its own span, still 1 on frame 11
  // and 0 on 12.
  const std::vector<Sample> samples{
      {8, 0, 1, 1}, {9, 50, 1.5, 1}, {10, 100, 2, 1}, {11, 100, 2, 1}, {12, 100, 2, 0}};
  player.start();
  for (const Sample& s : samples) {
    player.gotoFrame(s.frame, false);
    const StageObject& mover = player.object("mover");
    EXPECT_DOUBLE_EQ(mover.x(), s.x) << "frame " << s.frame;
    EXPECT_DOUBLE_EQ(mover.scale(), s.scale) << "frame " << s.frame;
    EXPECT_DOUBLE_EQ(mover.alpha(), s.alpha) << "frame " << s.frame;
    EXPECT_DOUBLE_EQ(mover.y(), 50);
  }
  player.gotoFrame(8, true);
  // Setting the position takes x and y away from the tween but leaves the rest to it: on frame 9 x
  // stays 7 while the scale still reaches 1.5.
  player.object("mover").setPosition(7, 7);
  player.advanceFrame();
  EXPECT_EQ(player.object("mover").x(), 7);
  EXPECT_DOUBLE_EQ(player.object("mover").scale(), 1.5);
}

// With reduced motion each tween stands at its end from its first frame: the
// same looks as the artwork's, reached without the motion between them.
TEST_F(PlayerTest, WithReducedMotionEachTweenStandsAtItsEndFromItsFirstFrame) {
  struct Sample {
    int frame;
    double x, scale, alpha;
  };
  // x and scale stand at 100 and 2 from frame 8 on. Alpha stays 1 until its own tween begins and
  // is 0 from frame 11, so no tween is brought forward to before its first frame.
  const std::vector<Sample> samples{
      {8, 100, 2, 1}, {9, 100, 2, 1}, {10, 100, 2, 1}, {11, 100, 2, 0}, {12, 100, 2, 0}};
  player.setReducedMotion(true);
  player.start();
  for (const Sample& s : samples) {
    player.gotoFrame(s.frame, false);
    const StageObject& mover = player.object("mover");
    EXPECT_DOUBLE_EQ(mover.x(), s.x) << "frame " << s.frame;
    EXPECT_DOUBLE_EQ(mover.scale(), s.scale) << "frame " << s.frame;
    EXPECT_DOUBLE_EQ(mover.alpha(), s.alpha) << "frame " << s.frame;
  }
  // Asked for again, the motion comes back from the next frame reached.
  player.setReducedMotion(false);
  // Frame 9 is halfway through the tween, so x 50 rather than 100 shows that the motion is back.
  player.gotoFrame(9, false);
  EXPECT_DOUBLE_EQ(player.object("mover").x(), 50);
}

// ---------------------------------------------------------------------------
// Overlap, revision, observer, load progress

TEST_F(PlayerTest, OverlapUsesStageBounds) {
  player.start();
  player.gotoAndStop("start", "a");
  StageObject& box = player.object("box");
  StageObject& cover = player.object("cover");
  EXPECT_TRUE(box.overlaps(cover));
  cover.setPosition(115, 100);  // cover 110..120 touches box's edge at 110
  EXPECT_FALSE(box.overlaps(cover));
  // cover now spans 109..119 and shares one unit with box. Asking from cover's side this time
  // checks that the order of the two does not matter.
  cover.setPosition(114, 100);
  EXPECT_TRUE(cover.overlaps(box));
}

// Each step runs on the state the one before it left, so their order matters: "hide again" and
// "same place" expect no change only because the same value was set just before. Setting a value
// that is already there must leave the revision alone.
TEST_F(PlayerTest, RevisionMovesOnVisibleChangesOnly) {
  player.start();
  player.gotoAndStop("start", "a");
  StageObject& box = player.object("box");
  struct Step {
    const char* name;
    std::function<void()> run;
    bool changes;
  };
  const std::vector<Step> steps{
      {"stopped frame", [&] { player.advanceFrame(); }, false},
      {"hide", [&] { box.setVisible(false); }, true},
      {"hide again", [&] { box.setVisible(false); }, false},
      {"move", [&] { box.setPosition(3, 4); }, true},
      {"same place", [&] { box.setPosition(3, 4); }, false},
      {"text", [&] { box.setText("t"); }, true},
      {"picture", [&] { box.showPicture("hit"); }, true},
      {"jump", [&] { player.gotoAndStop("mid"); }, true},
      {"run-time object", [&] { player.addObject("ad", 0, 0); }, true},
  };
  for (const Step& s : steps) {
    const auto before = player.revision();
    s.run();
    // Only a difference is checked, not its size, so a step may raise the revision by more than
    // one.
    EXPECT_EQ(player.revision() != before, s.changes) << s.name;
  }
}

// Starting, jumping and the spinner's turn on its own all happen before the first expected event,
// so any report from them would show up as an extra entry in the list. Only the three calls made
// on the objects may be heard, in the order they were made.
TEST_F(PlayerTest, ObserverHearsTheLogicsChangesOnly) {
  struct Recorder : StageObserver {
    std::vector<std::string> events;
    void textSet(const StageObject& o) override { events.push_back("text " + o.text()); }
    void visibilitySet(const StageObject& o) override {
      events.push_back(o.name() + (o.visible() ? " shown" : " hidden"));
    }
    void pictureSet(const StageObject& o) override {
      // Reports the name given to showPicture, hence "stop" rather than the picture "blue" behind
      // it.
      events.push_back("picture " + o.heldPicture());
    }
  } recorder;
  player.setObserver(&recorder);
  player.start();
  player.gotoAndStop("start", "b");
  player.advanceFrame();  // the spinner turns: the artwork's doing
  player.object("score").setText("3");
  player.object("spinner").setVisible(false);
  player.object("spinner").showPicture("stop");
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"text 3", "spinner hidden", "picture stop"}));
}

TEST_F(PlayerTest, DrawsVisibleObjectsByDepthThenAge) {
  player.start();
  player.gotoAndStop("start", "a");
  player.object("box").setVisible(false);
  StageObject& ad = player.addObject("ad", 0, 0);
  std::vector<int> depths;
  std::vector<std::string> names;
  player.forEachVisible([&](const StageObject& o) {
    depths.push_back(o.depth());
    names.push_back(o.name());
  });
  // The depths run 1, 5, 20 and 100, with the ad above them all. The empty name is the decoration,
  // which is drawn although it takes no touches. box, at depth 10, is missing because it is
  // hidden.
  EXPECT_EQ(names, (std::vector<std::string>{"score", "low", "cover", "", "ad"}));
  EXPECT_GT(ad.depth(), 100);
}

// The total comes from the movie, while the loaded count starts at zero and is set from outside.
// Neither needs start() first.
TEST_F(PlayerTest, LoadProgressCountsTheMoviesBytes) {
  EXPECT_GT(player.bytesTotal(), 1000);
  EXPECT_EQ(player.bytesLoaded(), 0);
  player.setBytesLoaded(player.bytesTotal());
  EXPECT_EQ(player.bytesLoaded(), player.bytesTotal());
}

}  // namespace
}  // namespace kuis
