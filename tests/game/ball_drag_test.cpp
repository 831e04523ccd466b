// Dragging the ball: press, release, the obstacles' throw-back and the hit
// tests, on the contract movie and on variants of its question 1 (a YES
// question) that put the objects where a case needs them.
#include <gtest/gtest.h>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

// The ball's origin starts at (240, 700); its box is 60 x 60 around it.
constexpr Point kStart{240, 700};

Point ballAt(QuizRun& run) {
  return {run.object("bola").x(), run.object("bola").y()};
}

void expectAt(QuizRun& run, Point p) {
  EXPECT_EQ(run.object("bola").x(), p.x);
  EXPECT_EQ(run.object("bola").y(), p.y);
}

// Moves a placement of question 1's block (frames 81-95) to a new origin.
std::function<void(nlohmann::json&)> moveInBlockOne(std::vector<std::pair<std::string, Point>> to) {
  return [to](nlohmann::json& movie) {
    for (const auto& [name, at] : to) {
      nlohmann::json& p = placementIn(movie, name, 81);
      p["x"] = at.x;
      p["y"] = at.y;
    }
  };
}

TEST(BallDrag, PressMovesTheBallToTheFingerAndReleaseSendsItHome) {
  QuizRun run;
  run.toQuestionOne();
  run.touch(TouchPhase::Begin, {255, 690});
  expectAt(run, {255, 690});
  EXPECT_TRUE(run.object("bola").heldPicture().empty());  // a press changes no picture
  run.dragBall({{240, 500}});
  EXPECT_EQ(run.object("bola").heldPicture(), "satu");
  run.touch(TouchPhase::End, {238, 502});
  expectAt(run, kStart);
  EXPECT_EQ(run.object("bola").heldPicture(), "dua");
}

TEST(BallDrag, AFingerThatSlipsOffLeavesTheBallUntilItIsOverItAgain) {
  QuizRun run;
  run.toQuestionOne();
  run.dragBall({{240, 690}});
  run.touch(TouchPhase::Move, {240, 600});  // 90 units on: not over the ball
  expectAt(run, {240, 690});
  run.touch(TouchPhase::Move, {240, 675});  // over the ball again
  expectAt(run, {240, 675});
  run.touch(TouchPhase::Move, {240, 590});  // off it once more
  run.touch(TouchPhase::End, {240, 590});   // nor does a lift there reach it
  expectAt(run, {240, 675});
  EXPECT_EQ(run.object("bola").heldPicture(), "satu");
}

TEST(BallDrag, ABallOverBothTargetsAnswersYes) {
  // mc_no moved left so that it overlaps mc_yes over x 120-180.
  QuizRun run({.movie = movieVariant(moveInBlockOne({{"mc_no", {190, 150}}}))});
  run.toQuestionOne();
  // Below the overlap, then straight up into both targets at once.
  run.dragBall({{240, 330}, {150, 330}, {150, 150}});
  EXPECT_EQ(run.game().score(), 3);
  EXPECT_EQ(run.object("mc_yes").heldPicture(), "yes");
  EXPECT_TRUE(run.object("mc_no").heldPicture().empty());
}

TEST(BallDrag, AnObstacleOverATargetThrowsTheBallBackAndAnswersNothing) {
  // kotak1 moved onto mc_yes's lower edge: box (100, 180, 150, 40) against
  // mc_yes's (40, 100, 140, 100); from the left the ball can meet both at once.
  QuizRun run({.movie = movieVariant(moveInBlockOne({{"kotak1", {175, 200}}}))});
  run.toQuestionOne();
  run.dragBall({{240, 330}, {60, 330}, {60, 250}});
  ASSERT_EQ(run.game().openQuestionNumber(), 1);
  run.touch(TouchPhase::Move, {80, 225});  // box (50, 195, 60, 60): both
  expectAt(run, kStart);
  EXPECT_EQ(run.game().openQuestionNumber(), 1);
  EXPECT_TRUE(run.object("mc_yes").heldPicture().empty());
  // The ball left the finger: the rest of this touch does not reach it.
  run.touch(TouchPhase::Move, {82, 225});
  run.touch(TouchPhase::End, {82, 225});
  expectAt(run, kStart);
  EXPECT_EQ(run.object("bola").heldPicture(), "satu");
}

TEST(BallDrag, AThrowBackOntoATargetAnswersIt) {
  // mc_no overlaps the ball's start (box 255-395 against the ball's 210-270);
  // kotak1 stands 15 units left of the start (box 45-195).
  QuizRun run(
      {.movie = movieVariant(moveInBlockOne({{"mc_no", {325, 690}}, {"kotak1", {120, 700}}}))});
  run.toQuestionOne();
  // A press never tests: onto kotak1 and over mc_no, nothing happens.
  run.touch(TouchPhase::Begin, {214, 700});
  expectAt(run, {214, 700});
  EXPECT_EQ(run.game().openQuestionNumber(), 1);
  // A move there meets kotak1, goes back to the start, and the start is on mc_no.
  run.touch(TouchPhase::Move, {214, 700});
  EXPECT_EQ(run.object("mc_no").heldPicture(), "no");
  EXPECT_TRUE(run.object("mc_gameover").visible());  // NO is wrong for question 1
  expectAt(run, kStart);
}

TEST(BallDrag, DuringATransitionTheBallFollowsPressAndReleaseOnly) {
  QuizRun run;
  run.toQuestionOne();
  run.answer(true);
  ASSERT_EQ(run.game().openQuestionNumber(), 0);
  run.backend().advanceBy(50);
  run.touch(TouchPhase::Begin, {250, 710});
  expectAt(run, {250, 710});
  run.touch(TouchPhase::Move, {255, 716});
  expectAt(run, {250, 710});
  run.touch(TouchPhase::End, {255, 716});
  expectAt(run, kStart);
  EXPECT_EQ(run.object("bola").heldPicture(), "dua");
}

TEST(BallDrag, ATouchCarriedIntoTheNextQuestionAnswersItAtTheNextMove) {
  QuizRun run;
  run.toQuestionOne();
  run.backend().queueDraws({0.25});  // question 1 leads to 3, a YES question
  run.answer(true, /*lift=*/false);
  const Point held = ballAt(run);
  ASSERT_TRUE(run.untilOpen());
  ASSERT_EQ(run.game().openQuestionNumber(), 3);
  expectAt(run, held);  // opening moves nothing
  run.touch(TouchPhase::Move, run.finger());
  EXPECT_EQ(run.game().score(), 6);
  EXPECT_EQ(run.game().openQuestionNumber(), 0);
}

}  // namespace
}  // namespace kuis::testing
