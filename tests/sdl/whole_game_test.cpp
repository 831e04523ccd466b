// The whole game on the real SDL back end, played by pushed mouse events:
// menu, a right answer, a wrong one, the game-over menu button; the best
// score ends up in hasil.txt in SDL's pref path under XDG_DATA_HOME. Also
// without an audio device, and without a writable pref path.
#include <gtest/gtest.h>

#include <fstream>

#include "app/quiz_stage.h"
#include "content/question_catalogue.h"
#include "platform/sdl/sdl_sound_output.h"
#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

// Drags the ball up through the gap between the obstacles onto the target
// that answers the open question rightly or wrongly.
void answer(SdlRun& run, const QuizStage& game, bool right) {
  const int n = game.openQuestionNumber();
  ASSERT_NE(n, 0);
  const bool yes = (questionCatalogue().record(n)->correctSide == CorrectSide::Yes) == right;
  const StageObject& ball = run.stage().object("bola");
  const StageObject& target = run.stage().object(yes ? "mc_yes" : "mc_no");
  const float tx = static_cast<float>(target.x()), ty = static_cast<float>(target.y());
  run.drag({{static_cast<float>(ball.x()), static_cast<float>(ball.y())},
            {static_cast<float>(ball.x()), 330.0f},
            {tx, ty}});
}

// Plays one game: Play, question 1 right, the next question wrong, then the
// game-over menu button. Returns the score shown at game over.
std::string playOneGame(SdlRun& run, QuizStage& game) {
  EXPECT_TRUE(run.untilFrame(76)) << "the intro never reached the menu";
  run.advance(50);
  run.click(240, 400);  // btn_play
  EXPECT_TRUE(run.advanceUntil([&] { return game.openQuestionNumber() == 1; }));
  answer(run, game, true);
  EXPECT_TRUE(run.advanceUntil([&] { return game.openQuestionNumber() > 1; }))
      << "no next question after a right answer";
  answer(run, game, false);
  EXPECT_TRUE(run.advanceUntil([&] { return run.stage().object("mc_gameover").visible(); }));
  const std::string shown = run.stage().object("mc_skorakhir").text();
  run.advance(100);
  run.click(240, 500);  // btn_menuakhir
  EXPECT_TRUE(run.untilFrame(76)) << "the game-over menu button did not lead to the menu";
  return shown;
}

class WholeGame : public ::testing::TestWithParam<const char*> {};

TEST_P(WholeGame, EndsWithTheBestScoreInThePrefPath) {
  SdlRun run(SdlRunOptions{.audioDriver = GetParam()});
  QuizStage game(run.backend().platform());
  run.backend().launch();
  ASSERT_TRUE(run.advanceUntil([&] { return run.bestScoreFile().has_value(); }, 100))
      << "start-up made no best-score file";
  EXPECT_EQ(*run.bestScoreFile(), "0");

  EXPECT_EQ(playOneGame(run, game), "3");  // 3 points: answered with 5 seconds left
  EXPECT_EQ(run.bestScoreFile(), "3");
  EXPECT_EQ(run.backend().storageDirectory(), run.dataHome() / "Kuis" / "Kuis" / "");
  EXPECT_FALSE(run.backend().exited());
}

// "dummy" is SDL's silent audio device; "absent" names no driver at all, so
// the app has no audio device.
INSTANTIATE_TEST_SUITE_P(AudioDevices, WholeGame, ::testing::Values("dummy", "absent"),
                         [](const auto& info) { return std::string(info.param); });

TEST(WholeGameWithoutSound, GoesOnSilentlyAndSaysWhy) {
  SdlRun run(SdlRunOptions{.audioDriver = "absent"});
  QuizStage game(run.backend().platform());
  run.backend().launch();
  ASSERT_TRUE(run.untilFrame(76));
  run.advance(50);
  EXPECT_FALSE(run.backend().sound().deviceOpen());
  EXPECT_TRUE(run.logged("sound off")) << "the log does not say why there is no sound";
  EXPECT_EQ(run.backend().sound().playingCount(), 0);
  EXPECT_DOUBLE_EQ(run.backend().sound().masterVolume(), 1.5);
}

TEST(WholeGameWithSound, TheMenuMusicPlaysAtVolumeOneAndAHalf) {
  SdlRun run;
  QuizStage game(run.backend().platform());
  run.backend().launch();
  ASSERT_TRUE(run.untilFrame(76));
  run.advance(50);
  EXPECT_TRUE(run.backend().sound().deviceOpen());
  EXPECT_EQ(run.backend().sound().playingCount(), 1);
  EXPECT_DOUBLE_EQ(run.backend().sound().masterVolume(), 1.5);
}

TEST(WholeGameWithoutStorage, PlaysOnAndLogsIt) {
  TempDir dir;
  // A file where the data directory should be: SDL cannot make the pref path.
  const auto blocked = dir.path() / "not-a-directory";
  std::ofstream(blocked) << "x";
  SdlRun run(SdlRunOptions{.dataHome = blocked});
  QuizStage game(run.backend().platform());
  run.backend().launch();
  EXPECT_TRUE(run.logged("storage off"));
  EXPECT_EQ(playOneGame(run, game), "3");
  EXPECT_FALSE(run.backend().exited());
}

}  // namespace
}  // namespace kuis::testing
