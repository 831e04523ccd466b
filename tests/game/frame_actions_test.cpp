// What QuizStage registers when it is made, and that it touches nothing else.
#include <gtest/gtest.h>

#include <set>

#include "quiz_run.h"

namespace kuis::testing {
namespace {

TEST(FrameActions, ExactlyTheLoadingMenuAndEachBlocksFirstAndLastFrame) {
  QuizRun run;
  std::set<int> expected = {1, 76};
  // Block n spans frames 66 + 15n to 80 + 15n, so question 1 takes 81 to 95 and question 81 takes
  // 1281 to 1295. Two frames for each of 81 blocks, plus 1 and 76, make 164. The size check below
  // proves that no two of these numbers fell together in the set.
  for (int n = 1; n <= 81; ++n) {
    expected.insert(66 + 15 * n);
    expected.insert(80 + 15 * n);
  }
  ASSERT_EQ(expected.size(), 164u);
  EXPECT_EQ(run.stage().frameActionCount(), 164);
  // The count alone would accept an action on a wrong frame in place of a right one, so each frame
  // of the movie is compared with the set.
  for (int frame = 1; frame <= run.stage().movie().frameCount; ++frame) {
    EXPECT_EQ(run.stage().hasFrameAction(frame), expected.count(frame) == 1) << "frame " << frame;
  }
}

TEST(FrameActions, MakingTheGameTouchesNoObjectAndCallsNothing) {
  QuizRun run;
  EXPECT_TRUE(run.bodies().empty());
  EXPECT_FALSE(run.backend().keptAwake());
  EXPECT_EQ(run.backend().soundsPlaying(), 0);
  EXPECT_FALSE(run.file().has_value());
}

TEST(FrameActions, GameStartRunsBeforeQuestionOneOpens) {
  QuizRun run({.file = "4"});
  run.toMenu();
  const std::size_t from = run.mark();
  run.play();
  // The stored best goes into mc_best (game start) before "5" (the opening).
  const std::vector<std::string> lines = run.bodies(from);
  const auto best = std::find(lines.begin(), lines.end(), "text mc_best \"4\"");
  const auto five = std::find(lines.begin(), lines.end(), "text text_waktutimer1a \"5\"");
  // A line that was not found is end(), which sorts after every real position and could satisfy
  // the order check below, so both searches must succeed first.
  ASSERT_NE(best, lines.end());
  ASSERT_NE(five, lines.end());
  EXPECT_LT(best, five);
  EXPECT_EQ(run.game().openQuestionNumber(), 1);
  EXPECT_EQ(run.stage().currentFrame(), 81);
  EXPECT_FALSE(run.stage().playing());
}

}  // namespace
}  // namespace kuis::testing
