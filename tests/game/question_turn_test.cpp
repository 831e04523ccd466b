// A question turn: countdown, points, the single resolution, the menu button.
#include <gtest/gtest.h>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

// The countdown ticks once a second, and the second tick lowers the value from 3 to 1. The cases
// sit on both sides of each boundary: 1999 ms has seen one tick and earns 3, 2000 ms has seen two
// and earns 1. 4999 ms is the last moment before the time-out.
TEST(Points, ThreeUpToTheSecondTickAndOneAfter) {
  struct Case {
    double answeredAfterMs;
    double points;
  };
  for (const Case& c : {Case{0, 3}, Case{999, 3}, Case{1000, 3}, Case{1999, 3}, Case{2000, 1},
                        Case{3500, 1}, Case{4999, 1}}) {
    SCOPED_TRACE("answered after " + std::to_string(c.answeredAfterMs) + " ms");
    // A fresh run for each case, so that the score text is written once and the list below has a
    // single entry.
    QuizRun run;
    run.toQuestionOne();
    run.backend().advanceBy(c.answeredAfterMs);
    run.answer(true);
    EXPECT_EQ(run.game().score(), c.points);
    EXPECT_EQ(run.textsOf("text_skor"), std::vector<std::string>{std::to_string(int(c.points))});
  }
}

TEST(Points, AddUpAsPlainDigitsAcrossQuestions) {
  QuizRun run;
  run.toQuestionOne();
  // Each delay counts from the opening of its question, because untilOpen has just returned there.
  // The four answers earn 3, 1, 3 and 1, giving totals of 3, 4, 7 and 8.
  for (double delay : {0.0, 2500.0, 100.0, 4000.0}) {
    run.backend().advanceBy(delay);
    run.answer(true);
    ASSERT_TRUE(run.untilOpen());
  }
  EXPECT_EQ(run.game().score(), 8);
  EXPECT_EQ(run.textsOf("text_skor"), (std::vector<std::string>{"3", "4", "7", "8"}));
}

TEST(Countdown, CountsFiveToZeroThenTimesOutSilently) {
  QuizRun run;
  run.toQuestionOne();
  const double opened = run.backend().now();
  const std::size_t from = run.mark();
  run.backend().advanceBy(8000);  // three seconds past the end: no sixth tick
  // Uses the raw transcript lines, which begin with the time, because this test also checks when
  // each tick falls. The mark counts lines, so it serves as the start index here too.
  const std::vector<std::string> lines = run.backend().transcript().lines();
  std::vector<std::string> ticks;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].find(" text text_waktutimer1a ") != std::string::npos) ticks.push_back(lines[i]);
  }
  std::vector<std::string> expected;
  for (int k = 1; k <= 5; ++k) {
    // Tick k comes k seconds after the opening and shows 5 - k: the first shows "4" at 1000 ms and
    // the fifth "0" at 5000 ms.
    expected.push_back(std::to_string(static_cast<int>(opened) + 1000 * k) +
                       " text text_waktutimer1a \"" + std::to_string(5 - k) + "\"");
  }
  EXPECT_EQ(ticks, expected);
  // The "5" is written as the question opens, before the mark, so it is looked up over the whole
  // run.
  EXPECT_EQ(run.textsOf("text_waktutimer1a").front(), "5");

  // The time-out: game over on j1a, no sound, the targets as they were.
  EXPECT_EQ(run.stage().currentFrame(), 85);
  EXPECT_FALSE(run.stage().playing());
  EXPECT_TRUE(run.object("mc_gameover").visible());
  // Neither count can be negative, so a sum of 0 means that neither sound was played.
  EXPECT_EQ(run.count("sound play tring", from) + run.count("sound play suarapilih", from), 0);
  EXPECT_TRUE(run.object("mc_yes").heldPicture().empty());
  EXPECT_TRUE(run.object("mc_no").heldPicture().empty());
  EXPECT_EQ(run.game().openQuestionNumber(), 0);
}

TEST(Resolution, ARightAnswerScoresOnceHoweverTheFingerMoves) {
  QuizRun run;
  run.toQuestionOne();
  // The finger stays down after the hit, so the moves that follow belong to the touch that already
  // gave the answer.
  run.answer(true, /*lift=*/false);
  // Sweep the finger over both targets while the transition plays.
  run.dragBall({run.centre("mc_no"), run.centre("mc_yes"), run.centre("mc_no")});
  run.backend().advanceBy(200);
  run.dragBall({run.centre("mc_yes"), run.centre("mc_no")});
  EXPECT_EQ(run.game().score(), 3);
  EXPECT_EQ(run.count("sound play tring"), 1);
  EXPECT_EQ(run.count("sound play suarapilih"), 0);
  EXPECT_EQ(run.textsOf("text_skor").size(), 1u);
  // No tick reaches the question it left.
  EXPECT_EQ(run.textsOf("text_waktutimer1a"), std::vector<std::string>{"5"});
  EXPECT_FALSE(run.object("mc_gameover").visible());
}

TEST(Resolution, AfterAWrongAnswerTheBallTakesNoTouch) {
  QuizRun run;
  run.toQuestionOne();
  run.answer(false, /*lift=*/false);
  const double x = run.object("bola").x(), y = run.object("bola").y();
  const std::size_t from = run.mark();
  // First the touch still held from the answer moves and ends, then a new one begins close to the
  // ball. Both the old grip and a new one must leave the ball in place.
  run.touch(TouchPhase::Move, {x + 3, y + 3});
  run.touch(TouchPhase::End, {x + 3, y + 3});
  run.touch(TouchPhase::Begin, {x - 5, y});
  run.touch(TouchPhase::Move, {x - 5, y + 20});
  run.touch(TouchPhase::End, {x - 5, y + 20});
  // Longer than the five-second countdown, so a tick or time-out left running would show up in the
  // transcript.
  run.backend().advanceBy(6000);
  EXPECT_EQ(run.object("bola").x(), x);
  EXPECT_EQ(run.object("bola").y(), y);
  EXPECT_EQ(run.object("bola").heldPicture(), "satu");
  EXPECT_EQ(run.object("mc_no").heldPicture(), "no");  // question 1 is a YES question
  EXPECT_TRUE(run.bodies(from).empty());               // no tick, no picture, no text
  EXPECT_EQ(run.stage().currentFrame(), 85);
}

TEST(Resolution, AfterATimeOutTheBallStaysWhereItWas) {
  QuizRun run;
  run.toQuestionOne();
  // Takes hold of the ball and leaves it at a known place away from its start, so the checks below
  // can tell a ball that stayed from one that was put back.
  run.dragBall({{240, 560}});
  run.backend().advanceBy(5000);
  ASSERT_TRUE(run.object("mc_gameover").visible());
  // Carries on the same touch without a new Begin: the time-out has to end the drag even though
  // the finger has not lifted.
  run.touch(TouchPhase::Move, {240, 550});
  run.touch(TouchPhase::End, {240, 550});
  EXPECT_EQ(run.object("bola").x(), 240);
  EXPECT_EQ(run.object("bola").y(), 560);
  EXPECT_EQ(run.object("bola").heldPicture(), "satu");
}

TEST(MenuButton, LeavesAtOnceStoringNothingAndStoppingEverySound) {
  QuizRun run({.file = "1"});
  run.toQuestionOne();
  run.answer(true);  // 3 points, above the stored best
  ASSERT_TRUE(run.untilOpen());
  run.answer(true, /*lift=*/false);
  ASSERT_TRUE(run.untilOpen());  // tring still playing over the music
  const std::size_t from = run.mark();
  run.tap("btn_menu" + std::to_string(run.game().openQuestionNumber()) + "a");
  EXPECT_EQ(run.stage().currentFrame(), 76);
  EXPECT_FALSE(run.stage().playing());
  EXPECT_EQ(run.count("sound stopall", from), 1);
  // The tring and the old music are gone; the one sound is the pass begun by the menu.
  EXPECT_EQ(run.backend().soundsPlaying(), 1);
  // rfind with position 0 matches at the start of the line alone, so npos means the line does not
  // begin with that word. The storage, the overlay and the texts were thus left untouched on the
  // way out.
  for (const std::string& line : run.bodies(from)) {
    EXPECT_EQ(line.rfind("file ", 0), std::string::npos) << line;
    EXPECT_EQ(line.rfind("show ", 0), std::string::npos) << line;
    EXPECT_EQ(line.rfind("text ", 0), std::string::npos) << line;
  }
  // The 6 points scored beat the stored 1, yet the file keeps its value: leaving through this
  // button does not count as a finished game.
  EXPECT_EQ(run.file(), "1");
  run.backend().advanceBy(6000);  // the left question's countdown is gone too
  EXPECT_EQ(run.stage().currentFrame(), 76);

  // The next game starts afresh.
  const std::size_t next = run.mark();
  // The mark before it limits the mc_best check to this start. The "1" shows that the abandoned
  // score was not kept as the best in memory either.
  run.play();
  EXPECT_EQ(run.game().score(), 0);
  EXPECT_EQ(run.textsOf("mc_best", next), std::vector<std::string>{"1"});
  EXPECT_FALSE(run.object("mc_gameover").visible());
  EXPECT_EQ(run.object("text_skor").text(), "0");
}

TEST(MenuButton, TheHiddenGameOverButtonTakesNoTouchDuringPlay) {
  QuizRun run;
  run.toQuestionOne();
  const std::size_t from = run.mark();
  // Taps where the hidden button lies. The empty transcript afterwards shows that nothing else
  // reacted to the touch.
  run.tap("btn_menuakhir");
  EXPECT_EQ(run.game().openQuestionNumber(), 1);
  EXPECT_EQ(run.stage().currentFrame(), 81);
  EXPECT_TRUE(run.bodies(from).empty());
}

TEST(Reopening, AQuestionThatComesBackCountsDownAfresh) {
  // 1 -> 5 -> 17 -> 18 -> 54, then 54 draws itself (slot 34 of its list).
  QuizRun run;
  run.toQuestionOne();
  // 0.75 picks slot 3 of four (5), 0.0 picks the first entry (17), question 17 leads to 18 without
  // a draw, and 34.5 / 61 picks slot 34, which holds 54. Aiming at the middle of a slot keeps
  // rounding from shifting the pick.
  ASSERT_TRUE(run.reach(54, {0.75, 0.0, 34.5 / 61}));
  // Uses up two ticks of the first visit, so a countdown that was resumed and not restarted would
  // show lower numbers and run out early.
  run.backend().advanceBy(2500);
  // Must be queued before the answer, which is what leads to the next draw; the same slot in the
  // list of 54 holds 54 itself.
  run.backend().queueDraws({34.5 / 61});
  const std::size_t from = run.mark();
  run.answer(true);
  ASSERT_TRUE(run.untilOpen());
  EXPECT_EQ(run.game().openQuestionNumber(), 54);
  const double reopened = run.backend().now();
  // Stops one millisecond short: four ticks have passed and the question is still open. The single
  // millisecond added later places the time-out at exactly 5000 ms after the reopening.
  run.backend().advanceBy(4999);
  EXPECT_EQ(run.textsOf("text_waktutimer54a", from),
            (std::vector<std::string>{"5", "4", "3", "2", "1"}));
  EXPECT_EQ(run.game().openQuestionNumber(), 54);
  run.backend().advanceBy(1);
  EXPECT_EQ(run.backend().now(), reopened + 5000);
  EXPECT_EQ(run.game().openQuestionNumber(), 0);
  EXPECT_TRUE(run.object("mc_gameover").visible());
}

}  // namespace
}  // namespace kuis::testing
