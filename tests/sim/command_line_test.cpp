// kuis-sim's command line: the three modes and what counts as bad usage.
#include <gtest/gtest.h>

#include "sim/command_line.h"

namespace kuis::sim {
namespace {

using Args = std::vector<std::string>;

// Feeds argument lists to the parser and checks either the settings it returns or the message of
// the usage error it throws. Nothing is opened or run, so the file names are mere text. The
// default movie passed here has a name no test gives as an option, which shows whether a result
// came from the default or from --movie.
SimInvocation parse(const Args& args) {
  return parseCommandLine(args, "default.json");
}

// The lone "-" must pass as the scenario, although it begins like an option. Storage stays without
// a value unless it is given, which differs from an empty path.
TEST(CommandLine, ScenarioModeTakesMovieStorageAndOneScenario) {
  const SimInvocation plain = parse({"demo.scenario"});
  EXPECT_EQ(plain.mode, SimInvocation::Mode::Scenario);
  EXPECT_EQ(plain.movie, "default.json");
  EXPECT_FALSE(plain.storage.has_value());
  EXPECT_EQ(plain.scenario, "demo.scenario");

  const SimInvocation full = parse({"--movie", "m.json", "--storage", "dir", "-"});
  EXPECT_EQ(full.movie, "m.json");
  EXPECT_EQ(full.storage, "dir");
  EXPECT_EQ(full.scenario, "-");
}

TEST(CommandLine, BotModeReadsThePlayerAndKeepsDefaultsOtherwise) {
  const SimInvocation defaults = parse({"--bot", "50"});
  EXPECT_EQ(defaults.mode, SimInvocation::Mode::Bot);
  EXPECT_EQ(defaults.bot.games, 50);
  EXPECT_EQ(defaults.bot.seed, 1u);
  EXPECT_EQ(defaults.bot.accuracy, 0.9);
  EXPECT_EQ(defaults.bot.maxQuestions, 1000);

  // --seed comes before --bot on purpose: an option that needs bot mode must be accepted wherever
  // --bot stands. An accuracy of 1 and a limit of 0 questions are the ends of their ranges and
  // still valid.
  const SimInvocation set = parse({"--seed", "7", "--bot", "3", "--accuracy", "1", "--reaction",
                                   "800", "--max-questions", "0", "--bench"});
  EXPECT_EQ(set.bot.games, 3);
  EXPECT_EQ(set.bot.seed, 7u);
  EXPECT_EQ(set.bot.accuracy, 1.0);
  EXPECT_EQ(set.bot.reactionMs, 800);
  EXPECT_EQ(set.bot.maxQuestions, 0);
  EXPECT_TRUE(set.bench);
}

TEST(CommandLine, CheckAndHelp) {
  EXPECT_EQ(parse({"--check", "--movie", "x.json"}).mode, SimInvocation::Mode::Check);
  EXPECT_EQ(parse({"--check", "--movie", "x.json"}).movie, "x.json");
  EXPECT_EQ(parse({"--help"}).mode, SimInvocation::Mode::Help);
  EXPECT_EQ(parse({"--queries"}).mode, SimInvocation::Mode::Queries);
}

// The name becomes the last part of the test's name, so it must be unique and hold only what
// GoogleTest allows there. The message part is a fragment, which leaves the rest of the wording
// free to change.
struct BadUsage {
  const char* name;
  Args args;
  const char* messagePart;
};

class BadUsageCase : public ::testing::TestWithParam<BadUsage> {};

// Only a UsageError counts as a refusal; another type of exception fails the test. FAIL returns
// from the test, so an accepted line is reported there.
TEST_P(BadUsageCase, IsAUsageErrorSayingWhy) {
  try {
    parse(GetParam().args);
    FAIL() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos) << e.what();
  }
}

// The rows go from missing or surplus arguments, through values out of range, to options that do
// not combine. The range rows sit beside accepted values: accuracy 1 is good and 1.5 is not, and a
// question limit of 0 is good and -1 is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadUsageCase,
    ::testing::Values(
        BadUsage{"NoScenario", {}, "missing SCENARIO"},
        BadUsage{"TwoScenarios", {"a.scenario", "b.scenario"}, "unexpected argument b.scenario"},
        BadUsage{"MovieWithoutValue", {"--movie"}, "--movie needs a value"},
        BadUsage{"UnknownOption", {"--frobnicate", "a"}, "unknown option --frobnicate"},
        BadUsage{"BotWithoutValue", {"--bot"}, "--bot needs a value"},
        BadUsage{"BotZeroGames", {"--bot", "0"}, "at least 1"},
        BadUsage{"BotGamesNotANumber", {"--bot", "ten"}, "whole number"},
        BadUsage{"AccuracyAboveOne", {"--bot", "5", "--accuracy", "1.5"}, "--accuracy 1.5"},
        BadUsage{"ReactionZero", {"--bot", "5", "--reaction", "0"}, "--reaction 0"},
        BadUsage{
            "MaxQuestionsNegative", {"--bot", "5", "--max-questions", "-1"}, "--max-questions -1"},
        BadUsage{"SeedWithoutBot", {"--seed", "5", "x.scenario"}, "--seed needs --bot"},
        BadUsage{"BotWithScenario", {"--bot", "5", "x.scenario"}, "unexpected argument x.scenario"},
        BadUsage{"BotWithCheck", {"--bot", "5", "--check"}, "do not go together"},
        BadUsage{"BotWithStorage", {"--bot", "5", "--storage", "d"}, "for scenarios only"},
        BadUsage{"QueriesWithScenario", {"--queries", "x.scenario"}, "--queries takes no other"},
        BadUsage{
            "QueriesWithMovie", {"--queries", "--movie", "m.json"}, "--queries takes no other"},
        BadUsage{"QueriesWithCheck", {"--check", "--queries"}, "--queries takes no other"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis::sim
