// The music loop and the answer sounds.
#include <gtest/gtest.h>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

// The loop tests count passes against this length, so it has to match the movie's sound.
constexpr double kMusicPassMs = 20000;  // the contract movie's `natural`

TEST(Music, StartsAtTheFirstMenuAndLoopsPassByPass) {
  QuizRun run;
  run.toMenu();
  const std::vector<std::string> lines = run.bodies();
  const auto menu = std::find(lines.begin(), lines.end(), "frame 76 depan");
  // Finds the earliest line that starts a sound or sets the volume, whichever comes first. Had
  // there been none, the iterator would be end() and the order check would hold anyway; the two
  // counts after it rule that out.
  const auto firstSound = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("sound ", 0) == 0 || line.rfind("volume ", 0) == 0;
  });
  EXPECT_LT(menu, firstSound);
  EXPECT_EQ(run.count("volume 1.5"), 1);
  EXPECT_EQ(run.count("sound play natural"), 1);

  const std::size_t from = run.mark();
  // The pass begun at the menu lies before the mark. New ones are due after 20000, 40000 and 60000
  // ms, and the extra millisecond steps clear of the third boundary, so three starts are counted.
  run.backend().advanceBy(3 * kMusicPassMs + 1);
  EXPECT_EQ(run.count("sound play natural", from), 3);
  EXPECT_EQ(run.backend().soundsPlaying(), 1);
  EXPECT_EQ(run.backend().masterVolume(), 1.5);
}

TEST(Music, ExactlyOneLoopAfterEveryWayBackToTheMenu) {
  // The in-question menu button, and the game-over one after each kind of end.
  const std::vector<std::function<void(QuizRun&)>> waysBack = {
      [](QuizRun& run) { run.tap("btn_menu1a"); },
      [](QuizRun& run) {
        run.answer(false);
        run.tap("btn_menuakhir");
      },
      [](QuizRun& run) {
        run.backend().advanceBy(5000);
        run.tap("btn_menuakhir");
      },
      [](QuizRun& run) {
        // The next question is drawn at random, so the button's name is built from whichever
        // question has opened.
        run.answer(true);
        run.untilOpen();
        run.tap("btn_menu" + std::to_string(run.game().openQuestionNumber()) + "a");
      },
  };
  // One run goes through all the ways in turn, so a loop left behind by an earlier way would still
  // be there to spoil the later counts.
  QuizRun run;
  run.toMenu();
  for (std::size_t way = 0; way < waysBack.size(); ++way) {
    SCOPED_TRACE("way back " + std::to_string(way));
    // The four stays of 7000 ms put each departure at a point where the old pass has time left, so
    // a restart that did not stop it first would leave two sounds playing.
    run.backend().advanceBy(7000);  // somewhere inside a music pass
    run.play();
    const std::size_t from = run.mark();
    waysBack[way](run);
    ASSERT_EQ(run.stage().currentFrame(), 76);
    // Everything stopped, then a fresh pass from the beginning.
    const std::vector<std::string> lines = run.bodies(from);
    const auto stop = std::find(lines.begin(), lines.end(), "sound stopall");
    const auto start = std::find(lines.begin(), lines.end(), "sound play natural");
    ASSERT_NE(stop, lines.end());
    ASSERT_NE(start, lines.end());
    EXPECT_LT(stop, start);
    EXPECT_EQ(run.backend().soundsPlaying(), 1);
  }
  // Old loops never come back: one pass each music length.
  const std::size_t from = run.mark();
  // Two music lengths from here give two starts. A loop surviving from any of the four ways back
  // would add starts of its own.
  run.backend().advanceBy(2 * kMusicPassMs);
  EXPECT_EQ(run.count("sound play natural", from), 2);
  EXPECT_EQ(run.backend().soundsPlaying(), 1);
}

TEST(Music, AnswerSoundsPlayOverTheMusicAndEachOther) {
  QuizRun run;
  run.toQuestionOne();
  run.answer(true);
  EXPECT_EQ(run.count("sound play tring"), 1);
  // The two are the music and the tring.
  EXPECT_EQ(run.backend().soundsPlaying(), 2);
  ASSERT_TRUE(run.untilOpen());
  run.answer(true);  // within the first tring's 600 ms
  EXPECT_EQ(run.count("sound play tring"), 2);
  // The second tring does not replace the first: the music and two overlapping trings make three
  // sounds.
  EXPECT_EQ(run.backend().soundsPlaying(), 3);
  EXPECT_EQ(run.count("sound stopall"), 0);
}

// The wrong answer's sound is still playing when the menu is tapped, since no time is advanced in
// between. Stopping it together with the old music leaves one sound, and the volume must come out
// of that stop unchanged.
TEST(Music, TheGameOverMenuCutsOffTheWrongAnswerSound) {
  QuizRun run;
  run.toQuestionOne();
  run.answer(false);
  EXPECT_EQ(run.count("sound play suarapilih"), 1);
  EXPECT_EQ(run.backend().soundsPlaying(), 2);
  run.tap("btn_menuakhir");
  EXPECT_EQ(run.backend().soundsPlaying(), 1);  // the new music alone
  EXPECT_EQ(run.backend().masterVolume(), 1.5);
}

}  // namespace
}  // namespace kuis::testing
