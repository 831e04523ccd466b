// kuis-sim's exit status and messages for scenarios: 0 for one that ran to
// its end or whose app ended, 1 naming the line for a malformed line or a
// failed step. (Bad usage and the other modes: sdl/command_messages_test.cpp,
// which runs the programs as a user does.)
#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace kuis::sim {
namespace {

struct StatusCase {
  const char* what;
  const char* scenario;
  int status;
  const char* errPart;  // "" for none expected
};

class ScenarioStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ScenarioStatus, IsAsExpectedWithAMessageNamingTheLine) {
  const StatusCase& c = GetParam();
  const SimResult run = runScenarioText(c.scenario);
  EXPECT_EQ(run.status, c.status) << run.err;
  if (*c.errPart == '\0') {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioStatus,
    ::testing::Values(
        StatusCase{"ran to its end", "until depan\nprint frame\n", 0, ""},
        StatusCase{"app ended, later lines not run", "until depan\ndown btn_keluar\nuntil 1a 10\n",
                   0, ""},
        StatusCase{"malformed line", "until depan\n\nwait 10 20\n", 1,
                   "kuis-sim: <stdin>:3: wait: too many arguments"},
        StatusCase{
            "until timed out", "# menu comes after the intro\nuntil depan 1000\n", 1,
            "<stdin>:2: until depan: the playhead did not arrive at frame 76 within 1000 ms"},
        StatusCase{"until an unknown label", "until nowhere\n", 1,
                   "<stdin>:1: until: the movie has no label \"nowhere\""},
        StatusCase{"WHERE naming no object on stage", "wait 10\ndown btn_play\n", 1,
                   "<stdin>:2: no object \"btn_play\" on stage (frame 1)"},
        StatusCase{"drag through an absent object",
                   "until depan\ndown btn_play\ndrag 10,10 nosuch\n", 1,
                   "<stdin>:3: no object \"nosuch\" on stage"},
        StatusCase{"answer with no question open", "until depan\nanswer right\n", 1,
                   "<stdin>:2: answer: no question is open (the playhead is on frame 76)"},
        StatusCase{"answer with no ball", "until depan\nanswer yes\n", 1,
                   "<stdin>:2: answer: bola is not on stage"},
        // After a wrong answer the ball rests on mc_no, inside what the way to
        // mc_yes must keep clear of.
        StatusCase{"answer with no path", "until depan\ndown btn_play\nanswer no\nanswer yes\n", 1,
                   "<stdin>:4: answer: no path for the ball to mc_yes"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
      return name;
    });

TEST(ScenarioStatus, TranscriptUpToAFailedUntilIsWritten) {
  const SimResult run = runScenarioText("until depan\ndown btn_play\nuntil 2a 3000\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("frame 81 1a\n"), std::string::npos);
  // The question timed out 5000 ms after opening, within no 3000 ms wait.
  EXPECT_EQ(run.out.find("text text_waktutimer1a \"0\""), std::string::npos);
  EXPECT_NE(run.out.find("text text_waktutimer1a \"3\""), std::string::npos);
}

// The labels are checked before the app launches: a bad one on a late line
// fails at once, and no line before it runs.
TEST(ScenarioStatus, AnUnknownLabelOnAnyLineRunsNothing) {
  for (const bool narrate : {false, true}) {
    SCOPED_TRACE(narrate ? "narrated" : "transcript");
    const SimResult run = runScenarioText(
        "until depan\ndown btn_play\nuntil 1a\nanswer right\nuntil nosuchlabel\n",
        narrate ? std::vector<std::string>{"--narrate"} : std::vector<std::string>{});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kuis-sim: <stdin>:5: until: the movie has no label \"nosuchlabel\"\n");
    EXPECT_EQ(run.out, "");
  }
}

TEST(ScenarioStatus, MalformedScenarioRunsNothing) {
  const SimResult run = runScenarioText("until depan\nprint colour\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace kuis::sim
