// Next-question routing as the stage plays it: the draw at the end of a
// block's transition, the fixed rules, and a long run of right answers.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/question_catalogue.h"
#include "quiz_run.h"

namespace kuis::testing {
namespace {

// The largest double below 1, for a draw that must land on the last entry without reaching the end
// of the range.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

TEST(RoutingOnStage, TheDrawPicksTheEntryAndItsQuestionOpens) {
  struct Case {
    std::vector<double> draws;  // from question 1
    int from;                   // the question answered last
    int expected;
  };
  // The halves aim at the middle of a slot, away from rounding at its edges: 52.5 / 61 scaled by
  // 61 entries gives slot 52. In the 70 case, 61.5 / 62 gives slot 61 of 62, but only slot 60 if
  // the list had 61 entries.
  const std::vector<Case> cases = {
      {{0.0}, 1, 2},
      {{kJustBelowOne}, 1, 5},
      {{0.75, 0.0, 0.0}, 18, 19},
      {{0.75, 0.0, kJustBelowOne}, 18, 81},
      {{0.75, 0.0, 52.5 / 61, 61.5 / 62}, 73, 70},  // 70 only by a 62nd entry
      {{0.75, 0.0, 57.5 / 61, 57.5 / 62}, 78, 16},  // 78's slot 57 holds 16
      {{0.75, 0.0, 36.5 / 61, 36.5 / 61}, 56, 18},  // 56's slot 36 holds 18
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from question " + std::to_string(c.from) + " to " + std::to_string(c.expected));
    QuizRun run;
    run.toQuestionOne();
    // All draws but the last lead to the question under test. With a single draw this is empty,
    // and reach() returns at once because question 1 is already open.
    std::vector<double> before(c.draws.begin(), c.draws.end() - 1);
    ASSERT_TRUE(run.reach(c.from, before));
    run.backend().queueDraws({c.draws.back()});
    // Marked after the approach, so the checks below see only what this one answer caused.
    const std::size_t mark = run.mark();
    run.answer(true);
    ASSERT_TRUE(run.untilOpen());
    EXPECT_EQ(run.game().openQuestionNumber(), c.expected);
    // Questions lie 15 frames apart: question 1 is on frame 81, question 2 on 96.
    const int frame = 66 + 15 * c.expected;
    EXPECT_EQ(run.stage().currentFrame(), frame);
    EXPECT_FALSE(run.stage().playing());
    const std::string label = std::to_string(c.expected) + "a";
    EXPECT_TRUE(run.has("frame " + std::to_string(frame) + " " + label, mark));
    // Exactly one "5" means the countdown was set once and has not ticked yet.
    EXPECT_EQ(run.textsOf("text_waktutimer" + label, mark), std::vector<std::string>{"5"});
  }
}

TEST(RoutingOnStage, FixedRulesJumpAndStopYetOpenTheirQuestion) {
  struct Case {
    std::vector<double> draws;
    int from, expected;
  };
  const std::vector<Case> cases = {
      {{0.0, 0.0}, 6, 18}, {{0.0, 0.5}, 7, 19}, {{0.75, 0.5}, 16, 28}, {{0.25, 0.5}, 10, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE("question " + std::to_string(c.from));
    QuizRun run;
    run.toQuestionOne();
    ASSERT_TRUE(run.reach(c.from, c.draws));
    run.backend().queueDraws({0.999});  // a fixed rule must not take it
    run.answer(true);
    ASSERT_TRUE(run.untilOpen());
    EXPECT_EQ(run.game().openQuestionNumber(), c.expected);
    // The queued 0.999 must still be the next value out; had the routing drawn, it would be gone.
    EXPECT_EQ(run.backend().platform().random.next(), 0.999);
  }
}

TEST(RoutingOnStage, ALongRunOfRightAnswersNeverEndsNorShowsOneOrFiftyOne) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    QuizRun run({.seed = seed});
    run.toQuestionOne();
    std::set<int> shown;
    for (int answer = 0; answer < 150; ++answer) {
      run.answer(true);
      ASSERT_TRUE(run.untilOpen()) << "after answer " << answer;
      // Collected only after an answer, so the opening of question 1 at the start does not count
      // as a return to it.
      shown.insert(run.game().openQuestionNumber());
    }
    EXPECT_EQ(shown.count(1), 0u);
    EXPECT_EQ(shown.count(51), 0u);
    // 150 right answers at 3 points each.
    EXPECT_EQ(run.game().score(), 450);
  }
}

}  // namespace
}  // namespace kuis::testing
