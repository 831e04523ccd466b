// The answers to `print`, on the contract movie. Its quiz frames hold the ball
// `bola` at (240, 700) with a 60 x 60 box around it, `mc_yes` centred at
// (110, 150) with a 140 x 100 box, `text_skor` showing "0", and the hidden
// game-over overlay.
#include <fstream>

#include <gtest/gtest.h>

#include "sim_fixture.h"

namespace kuis::sim {
namespace {

using Lines = std::vector<std::string>;

TEST(PrintAnswers, DescribeObjectsOnStage) {
  const SimResult run = runScenarioText(
      "until depan\ndown btn_play\n"
      "print frame\nprint text text_skor\nprint visible mc_gameover\nprint visible bola\n"
      "print picture bola\nprint pos bola\nprint bounds bola\nprint bounds mc_yes\n"
      "wait 200\nanswer yes\nprint picture mc_yes\nprint picture bola\n"
      "print score\nprint sounds\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      printLines(run.out),
      (Lines{"print frame 81 1a", "print text text_skor \"0\"", "print visible mc_gameover false",
             "print visible bola true", "print picture bola first", "print pos bola 240 700",
             "print bounds bola 210 670 60 60", "print bounds mc_yes 40 100 140 100",
             // Question 1 is answered by YES: 3 points, the answer sound
             // with the music, and the ball left on the target, dragged.
             "print picture mc_yes yes", "print picture bola satu", "print score 3",
             "print sounds 2"}));
}

TEST(PrintAnswers, NamesNotOnStageAreAbsent) {
  const SimResult run = runScenarioText(
      "until depan\nprint text bola\nprint visible mc_yes\nprint picture kotak1\n"
      "print pos text_skor\nprint bounds nosuch\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(printLines(run.out), (Lines{"print text bola absent", "print visible mc_yes absent",
                                        "print picture kotak1 absent", "print pos text_skor absent",
                                        "print bounds nosuch absent"}));
}

struct FileCase {
  const char* name;
  const char* setup;
  const char* answer;
};

class PrintFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(PrintFile, ShowsTheBestScoreFileQuotedOrNone) {
  const SimResult run = runScenarioText(std::string(GetParam().setup) + "\nprint file\n");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(printLines(run.out), Lines{GetParam().answer});
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintFile,
                         ::testing::Values(FileCase{"Digits", "file \"27\"", "print file \"27\""},
                                           FileCase{"Empty", "file \"\"", "print file \"\""},
                                           FileCase{"Escapes", "file \" 4\\t\\\"x\\\\\\r\\n\"",
                                                    "print file \" 4\\t\\\"x\\\\\\r\\n\""},
                                           // Start-up creates the file with "0" when there is none.
                                           FileCase{"CreatedAtStartUp", "nofile",
                                                    "print file \"0\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Read as the game reads it: a file past the game's 64 KiB cap is not read
// (one of 10 GB, sparse, would hang the run), and shows as none.
TEST(PrintFile, NoneForAFileOverTheGamesCap) {
  for (const std::size_t size : {std::size_t{65536}, std::size_t{65537}}) {
    SCOPED_TRACE(size);
    const std::string text(size, '7');
    const SimResult run = runScenarioText("file \"" + text + "\"\nprint file\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(printLines(run.out),
              Lines{size <= 65536 ? "print file \"" + text + "\"" : "print file none"});
  }
}

TEST(PrintFile, AStorageDirectoryStartsWithoutTheFileUnlessTold) {
  // No file command means nofile, also where an earlier run left one.
  testing::TempDir storage;
  std::ofstream(storage.path() / "hasil.txt") << "27";
  const SimResult run = runScenarioText("print file\n", {"--storage", storage.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(printLines(run.out), Lines{"print file \"0\""});
}

TEST(PrintFile, NoneWhenTheAppHasNotMadeIt) {
  // Before the first frame's action has run there is no file; the print comes
  // at the launch, after frame 1's action, so storage that refuses the file
  // is the way to see "none": a directory standing where the file would be.
  testing::TempDir storage;
  std::filesystem::create_directory(storage.path() / "hasil.txt");
  const SimResult run = runScenarioText("print file\n", {"--storage", storage.path().string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(printLines(run.out), Lines{"print file none"});
}

}  // namespace
}  // namespace kuis::sim
