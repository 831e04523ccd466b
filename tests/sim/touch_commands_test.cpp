// drag and answer on the contract movie. Its ball `bola` stands at (240, 700)
// with a 60 x 60 box; the obstacles `kotak1` and `kotak2` span y 400 to 440
// on either side of a gap from x 170 to 310; `mc_yes` is centred at (110, 150)
// and `mc_no` at (370, 150). Each move that reaches the ball runs the open
// question's move check, which asks the ball for its picture "satu"; with
// --every-picture the transcript has a line for each such call, so the lines
// count the moves that reached the ball.
#include <gtest/gtest.h>

#include <sstream>

#include "sim_fixture.h"

namespace kuis::sim {
namespace {

// How many transcript lines say exactly `body` after their time.
int countLines(const std::string& transcript, const std::string& body) {
  std::istringstream in(transcript);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    if (space != std::string::npos && line.compare(space + 1, std::string::npos, body) == 0) {
      ++count;
    }
  }
  return count;
}

constexpr const char* kOnQuestionOne = "until depan\ndown btn_play\n";

struct DragCase {
  const char* name;
  const char* drag;
  int moves;           // ceil(length / 4) for each leg
  const char* endsAt;  // the ball's position after the drag
};

class Drag : public ::testing::TestWithParam<DragCase> {};

TEST_P(Drag, StepsAtMostFourUnitsFromTheLastTouchPoint) {
  const SimResult run = runScenarioText(
      std::string(kOnQuestionOne) + "down bola\n" + GetParam().drag + "\nprint pos bola\n",
      {"--every-picture"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countLines(run.out, "picture bola satu"), GetParam().moves);
  EXPECT_EQ(printLines(run.out), std::vector<std::string>{GetParam().endsAt});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Drag,
    ::testing::Values(
        DragCase{"Up140", "drag 240,560", 35, "print pos bola 240 560"},
        DragCase{"Up141", "drag 240,559", 36, "print pos bola 240 559"},
        DragCase{"Right2", "drag 242,700", 1, "print pos bola 242 700"},
        DragCase{"UpThenLeft", "drag 240,600 200,600", 25 + 10, "print pos bola 200 600"},
        // A leg of length zero moves nothing.
        DragCase{"ZeroLegThenUp", "drag 240,700 240,690", 3, "print pos bola 240 690"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Drag, ContinuesFromTheLastMove) {
  const SimResult run = runScenarioText(
      std::string(kOnQuestionOne) + "down bola\nmove 240,696\ndrag 240,600\nprint pos bola\n",
      {"--every-picture"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countLines(run.out, "picture bola satu"), 1 + 24);
  EXPECT_EQ(printLines(run.out), std::vector<std::string>{"print pos bola 240 600"});
}

TEST(Drag, ATranscriptSaysEachPictureChangeOnce) {
  // Up 140 units in 35 moves, each asking for the drag picture; the lift
  // puts the ball back on its rest picture.
  const std::string scenario =
      std::string(kOnQuestionOne) + "down bola\ndrag 240,560\nup 240,560\n";
  const SimResult changes = runScenarioText(scenario);
  ASSERT_EQ(changes.status, 0) << changes.err;
  EXPECT_EQ(countLines(changes.out, "picture bola satu"), 1);
  const SimResult everyCall = runScenarioText(scenario, {"--every-picture"});
  ASSERT_EQ(everyCall.status, 0) << everyCall.err;
  EXPECT_EQ(countLines(everyCall.out, "picture bola satu"), 35);
}

TEST(Drag, ThroughAnObstacleThrowsTheBallBack) {
  // Straight up from the start the box meets nothing; straight to (100, 420)
  // it meets kotak1, the ball goes back to its start and the finger leaves it.
  const SimResult run =
      runScenarioText(std::string(kOnQuestionOne) + "down bola\ndrag 100,420\nprint pos bola\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(printLines(run.out), std::vector<std::string>{"print pos bola 240 700"});
}

// Question 1 is answered by YES; from it a draw u picks question
// 2 + floor(4u). The catalogue's sides: 2 NO, 3 YES, 5 NO.
struct AnswerCase {
  const char* name;
  const char* draw;
  const char* label;
  const char* choice;
  bool right;
  const char* hitTarget;
};

class Answer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answer, ResolvesTheOpenQuestionAsTheCatalogueSays) {
  const AnswerCase& c = GetParam();
  const std::string scenario =
      std::string(kOnQuestionOne) + "wait 300\nanswer right\nup bola\ndraw " + c.draw + "\nuntil " +
      c.label + "\nwait 300\nanswer " + c.choice +
      "\nprint score\nprint visible mc_gameover\nprint picture " + c.hitTarget + "\n";
  const SimResult run = runScenarioText(scenario);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string hitPicture = std::string(c.hitTarget) == "mc_yes" ? "yes" : "no";
  EXPECT_EQ(printLines(run.out),
            (std::vector<std::string>{
                c.right ? "print score 6" : "print score 3",
                c.right ? "print visible mc_gameover false" : "print visible mc_gameover true",
                "print picture " + std::string(c.hitTarget) + " " + hitPicture}));
  // The answer never touches the other target or the obstacles: one hit, no throw-back.
  EXPECT_EQ(countLines(run.out, "picture mc_yes yes") + countLines(run.out, "picture mc_no no"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Answer,
    ::testing::Values(AnswerCase{"Q2Right", "0", "2a", "right", true, "mc_no"},
                      AnswerCase{"Q2Wrong", "0", "2a", "wrong", false, "mc_yes"},
                      AnswerCase{"Q2Yes", "0", "2a", "yes", false, "mc_yes"},
                      AnswerCase{"Q2No", "0", "2a", "no", true, "mc_no"},
                      AnswerCase{"Q3Right", "0.25", "3a", "right", true, "mc_yes"},
                      AnswerCase{"Q3Wrong", "0.25", "3a", "wrong", false, "mc_no"},
                      AnswerCase{"Q3Yes", "0.25", "3a", "yes", true, "mc_yes"},
                      AnswerCase{"Q5Right", "0.75", "5a", "right", true, "mc_no"},
                      AnswerCase{"Q5Wrong", "0.75", "5a", "wrong", false, "mc_yes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Answer, LiftsNoFinger) {
  const SimResult run = runScenarioText(std::string(kOnQuestionOne) + "answer right\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(countLines(run.out, "picture bola dua"), 0);
}

}  // namespace
}  // namespace kuis::sim
