// kuis-sim --narrate: the account a person reads of a scripted game, told
// from the transcript. Each case is a short scenario on the contract movie
// (its questions' wording is "Soal Na") and the lines its account must hold,
// in this order; no line of the transcript itself shows through.
#include <gtest/gtest.h>

#include <sstream>

#include "sim_fixture.h"

namespace kuis::sim {
namespace {

// Runs short scenarios with --narrate and looks through the output for the expected pieces of the
// account, in order. Each row gives the scenario, the exit status and the pieces. The search goes
// forward only, so a piece told too early counts as missing. Lines of the raw transcript must not
// appear in the output, whichever scenario ran.
struct NarrateCase {
  const char* name;
  const char* scenario;
  int status;
  std::vector<std::string> told;  // parts of lines, in order, each on a later line
};

class Narrate : public ::testing::TestWithParam<NarrateCase> {};

TEST_P(Narrate, TellsWhatAPlayerWouldNotice) {
  const NarrateCase& c = GetParam();
  const SimResult run = runScenarioText(c.scenario, {"--narrate"});
  EXPECT_EQ(run.status, c.status) << run.err;
  // The stream keeps its place from one part to the next, and a matched line is used up. That is
  // how "the main menu shows", listed twice in the first row, has to be told twice.
  std::istringstream lines(run.out);
  std::string line;
  for (const std::string& part : c.told) {
    bool found = false;
    while (!found && std::getline(lines, line)) found = line.find(part) != std::string::npos;
    EXPECT_TRUE(found) << "\"" << part << "\" not told in order in\n" << run.out;
    // A miss has read the output to its end, so each later part would fail too and hide the first
    // one missing.
    if (!found) break;
  }
  EXPECT_EQ(run.out.find("picture "), std::string::npos) << run.out;
  EXPECT_TRUE(printLines(run.out).empty()) << run.out;
}

// The waits choose the clock value told. The clock starts at 5 and drops once a second: an answer
// after 300 ms finds 5, after 1200 ms 4 and after 2200 ms 3. Waiting 6000 ms outlasts the five
// seconds, so the question times out. In the last row no one answers, so question 2 cannot come
// within 3000 ms; the step fails with status 1, yet the account must still reach its closing line.
INSTANTIATE_TEST_SUITE_P(
    Cases, Narrate,
    ::testing::Values(
        NarrateCase{
            "RightThenWrong",
            "until depan\ndown btn_play\nwait 300\nanswer right\nup bola\ndraw 0\n"
            "until 2a\nwait 2200\nanswer wrong\nwait 500\ndown btn_menuakhir\n",
            0,
            {"    0.0 s  the loading screen shows",
             "hasil.txt, the best-score file, is created holding \"0\"", "the main menu shows",
             "Play: a game starts; the best score so far is 0", "question 1: \"Soal 1a\"",
             "answered YA with 5 on the clock: right, 3 points; score 3", "question 2: \"Soal 2a\"",
             "answered YA with 3 on the clock: wrong. Game over: score 3, best 3 (a new "
             "best)",
             "the menu button stores the best score: hasil.txt now holds \"3\"",
             "the main menu shows",
             "end of the scenario: 1 game, 1 right answer; hasil.txt holds \"3\""}},
        NarrateCase{"TimeOut",
                    "until depan\ndown btn_play\nwait 6000\n",
                    0,
                    {"question 1: \"Soal 1a\"", "the countdown ran out. Game over: score 0, best 0",
                     "end of the scenario: 1 game, 0 right answers"}},
        NarrateCase{"OneDrawnAtRandom",
                    "until depan\ndown btn_play\nwait 1200\nanswer right\ndraw 0.75\nuntil 5a\n",
                    0,
                    {"answered YA with 4 on the clock: right, 3 points; score 3",
                     "question 5: \"Soal 5a\""}},
        NarrateCase{"TheStoredBestAndTheMenuButtonOfAQuestion",
                    "file \"7\"\nuntil depan\ndown btn_play\nwait 100\ndown btn_menu1a\n"
                    "down btn_keluar\n",
                    0,
                    {"debug line \"data sudah ada\" (the data is already there): hasil.txt exists",
                     "Play: a game starts; the best score so far is 7",
                     "the menu button of question 1 leaves the game; nothing is stored",
                     "the main menu shows", "Exit: the app ends",
                     "end of the scenario: 1 game, 0 right answers"}},
        NarrateCase{
            "AnInterstitialAtGameOver",
            "ads ready 300\nuntil depan\ndown btn_play\nwait 400\nanswer wrong\nwait 1000\n",
            0,
            {"answered TIDAK with 5 on the clock: wrong. Game over: score 0, best 0",
             "a full-screen ad shows over the game over"}},
        NarrateCase{"UpToAFailedStep",
                    "until depan\ndown btn_play\nuntil 2a 3000\n",
                    1,
                    {"question 1: \"Soal 1a\"", "end of the scenario: 1 game, 0 right answers"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kuis::sim
