// Game over: the overlay, the final score as shown, the ad request flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

const std::vector<std::string> kOverlay = {"mc_gameover", "mc_skorakhir", "btn_menuakhir",
                                           "mc_best"};

TEST(GameOver, BeforeAnyPointsShowsTheScoreTextAsTheArtworkGaveIt) {
  // A score field whose artwork text is no number shows that it is copied.
  QuizRun run({.file = "9", .movie = movieVariant([](nlohmann::json& movie) {
                              placementIn(movie, "text_skor")["text"] = "Skor";
                            })});
  run.toQuestionOne();
  for (const std::string& name : kOverlay) EXPECT_FALSE(run.object(name).visible()) << name;
  const std::size_t from = run.mark();
  run.answer(false);
  for (const std::string& name : kOverlay) EXPECT_TRUE(run.object(name).visible()) << name;
  EXPECT_EQ(run.object("mc_skorakhir").text(), "Skor");
  EXPECT_EQ(run.object("mc_best").text(), "9");
  // Question 1 answers YES: the ball hit NO, which shows its hit picture.
  EXPECT_EQ(run.object("mc_no").heldPicture(), "no");
  EXPECT_EQ(run.count("sound play suarapilih", from), 1);
  // The overlay comes up whole before the jump to j1a.
  const std::vector<std::string> lines = run.bodies(from);
  const auto jump = std::find(lines.begin(), lines.end(), "frame 85 j1a");
  ASSERT_NE(jump, lines.end());
  std::vector<std::string> shown;
  std::copy_if(lines.begin(), jump, std::back_inserter(shown),
               [](const std::string& l) { return l.rfind("show ", 0) == 0; });
  EXPECT_EQ(shown,
            (std::vector<std::string>{"show mc_gameover", "show mc_skorakhir", "show btn_menuakhir",
                                      "show mc_best", "show mc_salah"}));
  EXPECT_NE(std::find(lines.begin(), jump, "text mc_skorakhir \"Skor\""), jump);
}

TEST(GameOver, RestsOnTheTransitionLabelUntilTheMenuButton) {
  QuizRun run;
  run.toQuestionOne();
  run.answer(true);
  ASSERT_TRUE(run.untilOpen());
  const int n = run.game().openQuestionNumber();
  run.answer(false);
  EXPECT_EQ(run.object("mc_skorakhir").text(), "3");
  const int transition = 70 + 15 * n;  // where the contract movie puts jNa
  run.backend().advanceBy(30000);
  EXPECT_EQ(run.stage().currentFrame(), transition);
  EXPECT_EQ(run.game().openQuestionNumber(), 0);
  const std::size_t from = run.mark();
  run.tap("btn_menuakhir");
  EXPECT_EQ(run.count("file write \"3\"", from), 1);
  EXPECT_EQ(run.stage().currentFrame(), 76);

  // The next game starts from the artwork's state again.
  run.play();
  for (const std::string& name : kOverlay) EXPECT_FALSE(run.object(name).visible()) << name;
  EXPECT_EQ(run.object("text_skor").text(), "0");
  EXPECT_EQ(run.object("bola").x(), 240);
  EXPECT_EQ(run.object("bola").y(), 700);
  EXPECT_EQ(run.object("mc_best").text(), "3");
}

// What the overlay says besides the scores: why the game ended, and whether
// it beat the stored best.
TEST(GameOver, SaysWhyTheGameEndedAndMarksANewBest) {
  struct Case {
    const char* name;
    std::string stored;  // hasil.txt at launch
    int rightAnswers;    // at once, 3 points each, before the end
    bool wrongAnswer;    // else a time-out
    bool newBest;
  };
  const std::vector<Case> cases = {
      {"wrong answer, best kept", "9", 0, true, false},
      {"time-out, best kept", "9", 0, false, false},
      {"wrong answer with a new best", "2", 1, true, true},
      {"time-out with a new best", "0", 2, false, true},
      {"equal to the best is no new best", "3", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuizRun run({.file = c.stored});
    run.toQuestionOne();
    for (const char* name : {"mc_salah", "mc_waktuhabis", "mc_rekorbaru"}) {
      EXPECT_FALSE(run.object(name).visible()) << name << " at game start";
    }
    for (int i = 0; i < c.rightAnswers; ++i) {
      run.answer(true);
      ASSERT_TRUE(run.untilOpen());
    }
    if (c.wrongAnswer) {
      run.answer(false);
    } else {
      run.backend().advanceBy(5000);
    }
    ASSERT_TRUE(run.object("mc_gameover").visible());
    EXPECT_EQ(run.object("mc_salah").visible(), c.wrongAnswer);
    EXPECT_EQ(run.object("mc_waktuhabis").visible(), !c.wrongAnswer);
    EXPECT_EQ(run.object("mc_rekorbaru").visible(), c.newBest);

    // The next game starts with all three hidden again.
    run.tap("btn_menuakhir");
    run.play();
    for (const char* name : {"mc_salah", "mc_waktuhabis", "mc_rekorbaru"}) {
      EXPECT_FALSE(run.object(name).visible()) << name << " at the next game start";
    }
  }
}

TEST(GameOver, InterstitialOnlyWhereTheQuestionsFlagForThatEndSaysSo) {
  struct Case {
    int question;
    std::vector<double> draws;  // steering the rules from question 1 there
    bool wrongAnswer;           // else a time-out
    bool interstitial;
  };
  const std::vector<double> to38 = {0.75, 0.0, 19.5 / 61};  // 1 -> 5 -> 17 -> 18 -> 38
  const std::vector<Case> cases = {
      {38, to38, true, true}, {38, to38, false, false}, {1, {}, true, true},
      {1, {}, false, true},   {2, {0.0}, true, false},  {2, {0.0}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("question " + std::to_string(c.question) +
                 (c.wrongAnswer ? ", wrong answer" : ", time-out"));
    QuizRun run({.ads = HeadlessOptions::Ads::Never});
    run.toQuestionOne();
    ASSERT_TRUE(run.reach(c.question, c.draws));
    const std::size_t from = run.mark();
    if (c.wrongAnswer) {
      run.answer(false);
    } else {
      run.backend().advanceBy(5000);
    }
    ASSERT_TRUE(run.object("mc_gameover").visible());
    EXPECT_EQ(run.count("ad prefetchInterstitial", from), c.interstitial ? 1 : 0);
  }
}

}  // namespace
}  // namespace kuis::testing
