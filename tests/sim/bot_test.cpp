// The bot: the same seed gives the same summary, and over a few hundred
// seeded games every game keeps the rules of play: it starts at question 1,
// follows only the catalogue's next-question rules (never to 1 or 51), ends
// in one of the three ways, and scores 1 to 3 points per right answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/question_catalogue.h"
#include "platform/stage/movie_loader.h"
#include "sim/bot.h"
#include "sim_fixture.h"
#include "support/temp_dir.h"

namespace kuis::sim {
namespace {

// Plays the simulated player through seeded games on the contract movie and checks what comes out.
// Some tests compare the whole printed summary, between two runs or against the command line's
// output. Others count endings and scores over many games, or follow one bot game by game with a
// log of the questions it met. The movie is loaded on the first call and the same pointer is then
// shared by the tests here, so each of them builds only its own settings.
std::shared_ptr<const Movie> contractMovie() {
  static const std::shared_ptr<const Movie> movie = loadMovie(contractMoviePath());
  return movie;
}

// Two equal texts mean equal summaries only as far as writeBotSummary prints them, since the
// comparison is made on the text.
std::string summaryText(const BotSettings& settings) {
  std::ostringstream out;
  writeBotSummary(playBotGames(contractMovie(), settings), out);
  return out.str();
}

TEST(Bot, SameSeedSameSummaryAndAnotherSeedAnother) {
  BotSettings settings;
  settings.games = 60;
  settings.seed = 11;
  const std::string first = summaryText(settings);
  EXPECT_EQ(summaryText(settings), first);
  settings.seed = 12;
  EXPECT_NE(summaryText(settings), first);
}

// The settings must mirror the flags given above: whatever the flags leave out stays at its
// default on both sides. The rfind from position 0 tests that the text starts with those words.
TEST(Bot, SummaryOnTheCommandLine) {
  const SimResult run =
      runSim({"--bot", "20", "--seed", "5", "--movie", contractMoviePath().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  BotSettings settings;
  settings.games = 20;
  settings.seed = 5;
  EXPECT_EQ(run.out, summaryText(settings));
  EXPECT_EQ(run.out.rfind("games 20\nscore mean ", 0), 0u) << run.out;
}

// The record is dereferenced at once, so `from` must be a question the catalogue has.
bool ruleAllows(int from, int to) {
  const auto& candidates = questionCatalogue().record(from)->nextRule.candidates;
  return std::find(candidates.begin(), candidates.end(), to) != candidates.end();
}

struct PlayerCase {
  const char* what;
  double accuracy;
  double reactionMs;
  long maxQuestions;
};

class BotGames : public ::testing::TestWithParam<PlayerCase> {};

// One bot, one storage directory and one summary serve the whole loop, so the totals checked at
// the end cover all 300 games.
TEST_P(BotGames, KeepTheRulesOfPlay) {
  BotSettings settings;
  settings.seed = 2024;
  settings.accuracy = GetParam().accuracy;
  settings.reactionMs = GetParam().reactionMs;
  settings.maxQuestions = GetParam().maxQuestions;
  testing::TempDir storage;
  Bot bot(contractMovie(), settings, storage.path());
  std::vector<int> questions;
  bot.setQuestionLog(&questions);
  BotSummary summary;
  constexpr int kGames = 300;
  for (int game = 0; game < kGames; ++game) {
    // Emptied before each game, so that the log holds this game's questions alone and its front is
    // the game's first one.
    questions.clear();
    const GameRecord record = bot.playGame(summary);
    ASSERT_EQ(record.questions, static_cast<int>(questions.size()));
    ASSERT_EQ(questions.front(), 1);
    for (std::size_t i = 1; i < questions.size(); ++i) {
      ASSERT_NE(questions[i], 1);
      ASSERT_NE(questions[i], 51);
      ASSERT_TRUE(ruleAllows(questions[i - 1], questions[i]))
          << questions[i - 1] << " -> " << questions[i];
    }
    // The last question shown is the one that ended the game, so it earned nothing. With 13
    // questions there were 12 right answers, and the score must lie between 12 and 36.
    const int rightAnswers = record.questions - 1;
    EXPECT_GE(record.score, rightAnswers);
    EXPECT_LE(record.score, 3 * rightAnswers);
    // Checked in both directions: the menu ends a game exactly when the limit of right answers is
    // reached. With a limit of 12, the thirteenth question is shown and left by the menu.
    EXPECT_EQ(record.ending == GameEnding::Menu, rightAnswers == settings.maxQuestions);
    EXPECT_LE(rightAnswers, settings.maxQuestions);
  }
  EXPECT_EQ(summary.games, kGames);
  EXPECT_EQ(summary.endings[0] + summary.endings[1] + summary.endings[2], kGames);
  // Question 1 opens each game and never returns, so its count equals the number of games.
  EXPECT_EQ(summary.shown[1], kGames);
  EXPECT_EQ(summary.shown[51], 0);
  long shown = 0;
  for (long count : summary.shown) shown += count;
  EXPECT_EQ(shown, summary.totalQuestions);
}

INSTANTIATE_TEST_SUITE_P(Players, BotGames,
                         ::testing::Values(PlayerCase{"good_and_quick", 0.9, 1200, 1000},
                                           PlayerCase{"slow", 0.95, 4200, 1000},
                                           PlayerCase{"perfect_until_the_menu", 1.0, 800, 12}),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) {
                           return info.param.what;
                         });

struct EndingCase {
  const char* what;
  double accuracy;
  double reactionMs;
  long maxQuestions;
  GameEnding only;
};

class BotEndings : public ::testing::TestWithParam<EndingCase> {};

// Each player is set so that just one ending is possible, and all 40 games must have it. The
// ending's enum value is its index in the summary's counts.
TEST_P(BotEndings, FollowFromThePlayer) {
  BotSettings settings;
  settings.games = 40;
  settings.accuracy = GetParam().accuracy;
  settings.reactionMs = GetParam().reactionMs;
  settings.maxQuestions = GetParam().maxQuestions;
  const BotSummary summary = playBotGames(contractMovie(), settings);
  EXPECT_EQ(summary.endings[static_cast<int>(GetParam().only)], settings.games);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BotEndings,
    ::testing::Values(EndingCase{"always_wrong", 0, 800, 1000, GameEnding::Wrong},
                      // A reaction far beyond the five seconds never answers.
                      EndingCase{"too_slow", 1, 60000, 1000, GameEnding::TimeOut},
                      EndingCase{"menu_at_once", 1, 800, 0, GameEnding::Menu}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return info.param.what; });

TEST(BotGames, PerfectButSlowPlayersEndByTimeOutAndScoreBothWays) {
  BotSettings settings;
  settings.games = 200;
  settings.accuracy = 1;
  settings.reactionMs = 4000;
  const BotSummary summary = playBotGames(contractMovie(), settings);
  // With no game ended otherwise, each has one unanswered question, and mean questions less 1 is
  // the mean of right answers. The bounds are strict: if that mean were 4, a score of 4 would mean
  // only single points and 12 only triple ones.
  EXPECT_EQ(summary.endings[static_cast<int>(GameEnding::TimeOut)], settings.games);
  // Answers after the second tick score 1, before it 3: both happen.
  EXPECT_GT(summary.meanScore(), summary.meanQuestions() - 1);
  EXPECT_LT(summary.meanScore(), 3 * (summary.meanQuestions() - 1));
}

}  // namespace
}  // namespace kuis::sim
