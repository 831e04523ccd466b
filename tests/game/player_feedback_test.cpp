// What the player hears, feels and has read out beyond the quiz itself: the
// sound button mutes the music and the sounds for the rest of the run and
// stores nothing; a right answer gives a short pulse and game over a longer
// one, none while muted; each question, right answer and game over is put
// into words. Pulses and words stay out of the transcript.
#include <gtest/gtest.h>

#include <algorithm>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

bool sayingContains(const std::vector<std::string>& said, const std::string& part) {
  return std::any_of(said.begin(), said.end(),
                     [&](const std::string& s) { return s.find(part) != std::string::npos; });
}

TEST(SoundButton, MutesAndUnmutesFromTheMenuThroughPlayAndBackKeepingTheMusicAndTheVolume) {
  QuizRun run;
  run.toMenu();
  const std::size_t from = run.mark();
  run.tap("btn_suara");
  EXPECT_TRUE(run.backend().muted());
  EXPECT_EQ(run.object("btn_suara").heldPicture(), "off");
  EXPECT_TRUE(run.has("sound mute on", from));
  // The loop plays on unheard, at the game's volume.
  EXPECT_EQ(run.backend().soundsPlaying(), 1);
  EXPECT_EQ(run.backend().masterVolume(), 1.5);
  EXPECT_EQ(run.count("sound stopall", from), 0);

  // Into a game and back to the menu: still muted, the button still says so.
  run.play();
  EXPECT_TRUE(run.backend().muted());
  EXPECT_EQ(run.object("btn_suara").heldPicture(), "off");
  run.answer(true);
  EXPECT_EQ(run.count("sound play tring", from), 1) << "the answer sound plays, unheard";
  ASSERT_TRUE(run.untilOpen());
  run.tap("btn_menu" + std::to_string(run.game().openQuestionNumber()) + "a");
  ASSERT_EQ(run.stage().currentFrame(), 76);
  EXPECT_TRUE(run.backend().muted());

  // During play, the same button brings the sound back.
  run.play();
  run.tap("btn_suara");
  EXPECT_FALSE(run.backend().muted());
  EXPECT_EQ(run.object("btn_suara").heldPicture(), "on");
  EXPECT_EQ(run.stage().currentFrame(), 81) << "the touch went to the button, not to the game";
  EXPECT_EQ(run.count("sound mute on", from), 1);
  EXPECT_EQ(run.count("sound mute off", from), 1);
}

TEST(SoundButton, TheChoiceLastsTheRunAndIsNotStored) {
  QuizRun first;
  first.toMenu();
  first.tap("btn_suara");
  ASSERT_TRUE(first.backend().muted());
  EXPECT_EQ(first.file(), "0") << "hasil.txt holds the best score alone";
  // The next launch of the app on the same storage starts with the sound on.
  QuizRun next(RunOptions{.storageOf = first.storageDir()});
  next.toMenu();
  EXPECT_FALSE(next.backend().muted());
  EXPECT_EQ(next.object("btn_suara").heldPicture(), "");
}

TEST(TouchFeedback, AShortPulseOnARightAnswerAndALongerOneAtGameOver) {
  QuizRun run;
  run.toQuestionOne();
  EXPECT_TRUE(run.backend().pulses().empty());
  run.answer(true);
  ASSERT_EQ(run.backend().pulses().size(), 1u);
  const int right = run.backend().pulses()[0].ms;
  EXPECT_GT(right, 0);
  ASSERT_TRUE(run.untilOpen());
  run.answer(false);
  ASSERT_EQ(run.backend().pulses().size(), 2u);
  EXPECT_GT(run.backend().pulses()[1].ms, right) << "game over: longer";
  // A time-out ends a game too.
  run.tap("btn_menuakhir");
  run.play();
  run.backend().advanceBy(5000);
  ASSERT_TRUE(run.object("mc_gameover").visible());
  EXPECT_EQ(run.backend().pulses().size(), 3u);
  for (const std::string& line : run.bodies()) {
    EXPECT_EQ(line.find("pulse"), std::string::npos) << "in the transcript: " << line;
  }
}

TEST(TouchFeedback, NoneWhileMuted) {
  QuizRun run;
  run.toMenu();
  run.tap("btn_suara");
  run.play();
  run.answer(true);
  ASSERT_TRUE(run.untilOpen());
  run.answer(false);
  ASSERT_TRUE(run.object("mc_gameover").visible());
  EXPECT_TRUE(run.backend().pulses().empty());
}

TEST(ScreenDescription, SaysTheMenuEachQuestionWithTheScoreARightAnswerAndTheGameOver) {
  QuizRun run;
  run.toMenu();
  ASSERT_FALSE(run.backend().descriptions().empty());
  EXPECT_NE(run.backend().descriptions().back().find("MAIN"), std::string::npos);
  run.play();
  // The contract movie's wording of question 1.
  EXPECT_TRUE(sayingContains(run.backend().descriptions(), "Pertanyaan: Soal 1a Skor 0."));
  run.answer(true);
  EXPECT_EQ(run.backend().descriptions().back(), "Benar! Skor 3.");
  ASSERT_TRUE(run.untilOpen());
  const std::string label = std::to_string(run.game().openQuestionNumber()) + "a";
  EXPECT_TRUE(
      sayingContains(run.backend().descriptions(), "Pertanyaan: Soal " + label + " Skor 3."));
  run.answer(false);
  const std::string over = run.backend().descriptions().back();
  EXPECT_NE(over.find("Salah!"), std::string::npos) << over;
  EXPECT_NE(over.find("Skor akhir 3. Terbaik 3."), std::string::npos) << over;
  EXPECT_NE(over.find("Rekor baru!"), std::string::npos) << over;

  run.tap("btn_menuakhir");
  run.play();
  run.backend().advanceBy(5000);
  const std::string timedOut = run.backend().descriptions().back();
  EXPECT_NE(timedOut.find("Waktu habis!"), std::string::npos) << timedOut;
  EXPECT_NE(timedOut.find("Skor akhir 0. Terbaik 3."), std::string::npos) << timedOut;
  EXPECT_EQ(timedOut.find("Rekor baru!"), std::string::npos) << timedOut;
}

}  // namespace
}  // namespace kuis::testing
