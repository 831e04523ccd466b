// kuis-sim --queries, which the browser tests ask for each question's right
// target and the ball's way round the obstacles: the catalogue as the game
// has it, routes that really keep the ball clear, and a bad line answered
// with why, the lines after it still answered.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "content/question_catalogue.h"
#include "sim/queries.h"
#include "sim/sim_main.h"

namespace kuis::sim {
namespace {

using nlohmann::json;

// Asks the query interface about questions and ball routes and checks the JSON it answers with.
// Most tests send one line straight to answerQuery; the last sends several through the program's
// own entry point. Question answers are compared with the catalogue, and routes are walked point
// by point against the obstacle. The reply is parsed here, so one that is not valid JSON fails the
// test by an exception, even where an error is expected.
json ask(const std::string& line) {
  return json::parse(answerQuery(line));
}

TEST(Queries, AnswerEveryQuestionAsTheCatalogueHasIt) {
  for (int n = 1; n <= QuestionCatalogue::kQuestionCount; ++n) {
    const QuestionRecord& record = *questionCatalogue().record(n);
    const json answer = ask("{\"question\": " + std::to_string(n) + "}");
    EXPECT_EQ(answer["question"], n);
    EXPECT_EQ(answer["label"], record.label);
    EXPECT_EQ(answer["right"], record.correctSide == CorrectSide::Yes ? "mc_yes" : "mc_no") << n;
    EXPECT_EQ(answer["adOnWrongAnswer"], record.adOnWrongAnswer) << n;
    EXPECT_EQ(answer["adOnTimeOut"], record.adOnTimeOut) << n;
  }
}

struct BadLine {
  const char* name;
  std::string line;
  const char* errorPart;
};

class BadQueryLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadQueryLine, IsAnsweredWithWhy) {
  const json answer = ask(GetParam().line);
  // This has to stop the test: the answer is const, and reading a missing key from a const json
  // object is not allowed.
  ASSERT_TRUE(answer.contains("error")) << answer.dump();
  EXPECT_NE(answer["error"].get<std::string>().find(GetParam().errorPart), std::string::npos)
      << answer.dump();
}

// A fragment, not a whole JSON value: the queries splice it in after an opening brace. The ball's
// offsets are relative to the finger, so with the finger at (10, 50) the ball covers 5 to 15
// across and 45 to 55 down.
const char* const kRoute =
    R"("area": {"x": 0, "y": 0, "width": 100, "height": 100}, "ball": {"dx": -5, "dy": -5, "width": 10, "height": 10})";

// Each route row is complete but for one fault, so that the error can only be about that fault.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadQueryLine,
    ::testing::Values(
        BadLine{"QuestionZero", R"({"question": 0})", "no question 0"},
        BadLine{"QuestionPastTheLast", R"({"question": 82})", "no question 82"},
        // Taken as an int, it would wrap round to question 1.
        BadLine{"QuestionBeyondAnInt", R"({"question": 4294967297})", "no question 4294967297"},
        BadLine{"QuestionNotWhole", R"({"question": 1.5})", "whole number"},
        BadLine{"NotJson", "question 1", "not JSON"},
        BadLine{"TwoQueriesInOne", R"({"question": 1, "route": {}})", "expected one of"},
        BadLine{"UnknownQuery", R"({"answer": 1})", "unknown query \"answer\""},
        BadLine{"RouteWithoutGoal",
                (std::string(R"({"route": {)") + kRoute +
                 R"(, "start": {"x": 10, "y": 10}, "obstacles": []}})"),
                "route needs an object \"goal\""},
        BadLine{
            "ObstacleNotABox",
            (std::string(R"({"route": {)") + kRoute +
             R"(, "start": {"x": 10, "y": 10}, "goal": {"x": 90, "y": 90}, "obstacles": [3]}})"),
            "an obstacle must be an object"}),
    [](const auto& info) { return std::string(info.param.name); });

// The obstacles are pasted between the brackets as they are: an empty text gives an empty list,
// and several boxes need their own commas.
std::string routeQuery(const std::string& obstacles, double goalX = 90, double goalY = 50) {
  return std::string(R"({"route": {)") + kRoute +
         R"(, "start": {"x": 10, "y": 50}, "goal": {"x": )" + std::to_string(goalX) + R"(, "y": )" +
         std::to_string(goalY) + R"(}, "obstacles": [)" + obstacles + R"(], "clearance": 2}})";
}

// A route lists the points to move to, without the start, so a free way is the goal alone. The
// numbers compare by value, so 90 and 90.0 are equal here.
TEST(Queries, ARouteWithNothingInTheWayGoesStraightToTheGoal) {
  EXPECT_EQ(ask(routeQuery("")), json::parse(R"({"route": [{"x": 90, "y": 50}]})"));
}

// The ball's box (10 x 10 round the finger) grown by the clearance, at each
// point along the route, against the wall across the middle.
TEST(Queries, ARouteRoundAWallKeepsTheBallClearAllTheWay) {
  // The wall covers 45 to 55 across and 20 to 90 down. Below it the finger would need y of at
  // least 97 to keep clear but at most 95 to stay in the area, so the only way is above, with y
  // from 5 to 13.
  const json answer = ask(routeQuery(R"({"x": 45, "y": 20, "width": 10, "height": 70})"));
  ASSERT_TRUE(answer["route"].is_array()) << answer.dump();
  const json& route = answer["route"];
  ASSERT_GE(route.size(), 2u) << "a straight line would cross the wall";
  EXPECT_EQ(route.back(), json::parse(R"({"x": 90, "y": 50})"));
  double x = 10, y = 50;
  for (const json& to : route) {
    const double tx = to["x"], ty = to["y"];
    for (int i = 0; i <= 100; ++i) {
      const double px = x + (tx - x) * i / 100, py = y + (ty - y) * i / 100;
      // Strict comparisons let the grown box touch the wall: at y 13 its lower edge is 13 + 5 + 2
      // = 20, which is no overlap.
      const bool overlaps =
          px + 5 + 2 > 45 && px - 5 - 2 < 55 && py + 5 + 2 > 20 && py - 5 - 2 < 90;
      EXPECT_FALSE(overlaps) << "at " << px << "," << py;
      // The clearance applies to obstacles only; at the area's edge the ball itself may touch. The
      // small tolerance absorbs rounding in the points between.
      EXPECT_TRUE(px - 5 >= -1e-9 && px + 5 <= 100 + 1e-9 && py - 5 >= -1e-9 &&
                  py + 5 <= 100 + 1e-9)
          << "off the area at " << px << "," << py;
    }
    // The next leg starts where this one ended, so no stretch of the way goes unchecked.
    x = tx;
    y = ty;
  }
}

// The goal lies in the middle of the box. That is a valid query whose answer is null, not an
// error.
TEST(Queries, AGoalInsideAnObstacleHasNoRoute) {
  EXPECT_EQ(ask(routeQuery(R"({"x": 80, "y": 40, "width": 20, "height": 20})")),
            json::parse(R"({"route": null})"));
}

TEST(Queries, EachLineIsAnsweredInTurnAndABadOneStopsNothing) {
  std::istringstream in("{\"question\": 3}\n\nnonsense\n{\"question\": 4}\n");
  std::ostringstream out, err;
  EXPECT_EQ(runKuisSim({"--queries"}, in, out, err), 0);
  std::istringstream lines(out.str());
  std::string line;
  std::vector<json> answers;
  while (std::getline(lines, line)) answers.push_back(json::parse(line));
  // Four lines go in and three answers come out, as the blank line gets none. The bad line's error
  // is an answer like the others, so the status stays 0 and the error stream empty.
  ASSERT_EQ(answers.size(), 3u) << out.str();
  EXPECT_EQ(answers[0]["question"], 3);
  EXPECT_TRUE(answers[1].contains("error"));
  EXPECT_EQ(answers[2]["question"], 4);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace kuis::sim
