// Start-up, the loading screen, the back key, the menu's two buttons.
#include <gtest/gtest.h>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

// One frame at 24 frames per second, about 41.7 ms.
constexpr double kFrameMs = 1000.0 / 24;

TEST(Loading, PercentIsRoundedDownAndShownUntilComplete) {
  struct Case {
    double total, step;
    std::vector<std::string> texts;
  };
  // Each tick loads one step, capped at the total: 999 of 1000 is 99.9%, shown as 99%, and the
  // next tick completes it. With 3 and 1, the ticks show 33.3% and 66.6% rounded down, then 100%.
  const std::vector<Case> cases = {
      {1000, 999, {"99%", "100%"}},
      {1000, 250, {"25%", "50%", "75%", "100%"}},
      {3, 1, {"33%", "66%", "100%"}},
      // 29.0 / 100 * 100 is just under 29: whole bytes show their exact percentage.
      {100, 29, {"29%", "58%", "87%", "100%"}},
      {0, 0, {"100%"}},  // all of it loaded at the first tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total) + ", step " + std::to_string(c.step));
    QuizRun run({.loadTotal = c.total, .loadStep = c.step});
    run.backend().launch();
    const int ticks = static_cast<int>(c.texts.size());
    // The loading screen holds until the tick that finds it all loaded.
    run.backend().advanceBy((ticks + 0.5) * kFrameMs);
    EXPECT_EQ(run.stage().currentFrame(), 1);
    run.backend().advanceBy(kFrameMs);
    EXPECT_EQ(run.stage().currentFrame(), 2);
    run.toMenu();
    // The extra second on the menu would reveal a loader text written after loading had ended.
    run.backend().advanceBy(1000);
    EXPECT_EQ(run.textsOf("loader_txt"), c.texts);
  }
}

TEST(StartUp, KeepsTheDeviceAwakeAndCreatesTheFileBeforeLoading) {
  QuizRun run;
  run.backend().launch();
  EXPECT_TRUE(run.backend().keptAwake());
  EXPECT_EQ(run.file(), "0");
  // No time has been advanced yet, so both lines come from the launch itself, with the first frame
  // before the file.
  EXPECT_EQ(run.bodies(), (std::vector<std::string>{"frame 1 -", "file create \"0\""}));
}

// Where the app can be when the back key comes, and how to get there.
struct Place {
  const char* name;
  // Expects a run that has not been launched, since each entry starts from the beginning.
  std::function<void(QuizRun&)> reach;
};

std::vector<Place> places() {
  return {
      {"loading", [](QuizRun& run) { run.backend().launch(); }},
      {"intro",
       [](QuizRun& run) {
         run.backend().launch();
         run.untilFrame(30);
       }},
      {"menu", [](QuizRun& run) { run.toMenu(); }},
      {"question", [](QuizRun& run) { run.toQuestionOne(); }},
      {"transition",
       [](QuizRun& run) {
         run.toQuestionOne();
         run.answer(true);
         // Short enough to stop inside the transition, before the next question opens.
         run.backend().advanceBy(100);
       }},
      {"game over",
       [](QuizRun& run) {
         run.toQuestionOne();
         run.answer(false);
       }},
  };
}

TEST(BackKey, DoesNothingAnywhere) {
  for (const Place& place : places()) {
    SCOPED_TRACE(place.name);
    // Loading takes 100 ticks here, so the "loading" place is still loading when the key arrives.
    QuizRun run({.loadTotal = 1000, .loadStep = 10});
    place.reach(run);
    const int frame = run.stage().currentFrame();
    const bool playing = run.stage().playing();
    const std::size_t from = run.mark();
    run.backend().keyDown(kKeyBack);
    EXPECT_FALSE(run.backend().exited());
    EXPECT_EQ(run.stage().currentFrame(), frame);
    EXPECT_EQ(run.stage().playing(), playing);
    // An empty tail means the key caused no frame change, sound, text or file entry that the
    // transcript would show.
    EXPECT_TRUE(run.bodies(from).empty());
  }
}

TEST(BackKey, StopsAtTheGamesListenerWhileOtherKeysPassUntouched) {
  QuizRun run;
  run.toMenu();
  std::vector<KeyEvent> heard;
  run.backend().platform().lifecycle.addKeyDownListener(
      "later", [&heard](KeyEvent& event) { heard.push_back(event); });
  // Five keys go in and three come out: the two back keys stop at the game's own listener, which
  // was added earlier, and 24, 82 and 66 arrive in order.
  for (int key : {kKeyBack, 24, 82, kKeyBack, 66}) run.backend().keyDown(key);
  ASSERT_EQ(heard.size(), 3u);
  for (std::size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].keyCode, (std::vector<int>{24, 82, 66})[i]);
    EXPECT_FALSE(heard[i].defaultPrevented);
  }
  EXPECT_FALSE(run.backend().exited());
}

TEST(Menu, ExitEndsTheAppAtOnceWithoutWriting) {
  QuizRun run({.file = "12"});
  run.toQuestionOne();
  run.answer(false);
  run.tap("btn_menuakhir");  // back on the menu after a game
  const std::size_t from = run.mark();
  run.tap("btn_keluar");
  EXPECT_TRUE(run.backend().exited());
  // Exit is the sole entry, so no file write went with it.
  EXPECT_EQ(run.bodies(from), std::vector<std::string>{"exit"});
  EXPECT_EQ(run.file(), "12");
}

TEST(Menu, PlayActsOnceAfterManyReturnsAndKeepsTheMusic) {
  QuizRun run;
  run.toMenu();
  // Going back and forth three times would pile up handlers if each visit to the menu added
  // another; the single frame entry below shows that Play still acts once.
  for (int game = 0; game < 3; ++game) {
    run.play();
    run.tap("btn_menu1a");
    ASSERT_EQ(run.stage().currentFrame(), 76);
  }
  EXPECT_TRUE(run.backend().touchPointsUsed());
  const std::size_t from = run.mark();
  // Only the begin is sent, because Play acts on the press and not on the lift.
  run.touch(TouchPhase::Begin, run.centre("btn_play"));
  EXPECT_EQ(run.count("frame 81 1a", from), 1);
  EXPECT_EQ(run.count("sound stopall", from), 0);
  EXPECT_EQ(run.count("sound play natural", from), 0);
  EXPECT_EQ(run.backend().soundsPlaying(), 1);
  EXPECT_EQ(run.game().openQuestionNumber(), 1);
}

}  // namespace
}  // namespace kuis::testing
