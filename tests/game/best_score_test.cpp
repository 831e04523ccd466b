// The best score through the real file system: what each stored text shows,
// what a game makes of it and what the game-over menu button stores.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "app/best_score_file.h"
#include "platform/core/directory_storage.h"
#include "quiz_run.h"
#include "support/blocking_guard.h"

namespace kuis::testing {
namespace {

// Plays one game from the menu: right answers after each delay, then lets
// the next question time out; gives that question's number. The game-over
// menu button is not touched.
int playToGameOver(QuizRun& run, const std::vector<double>& answerDelays) {
  run.play();
  for (double delay : answerDelays) {
    run.backend().advanceBy(delay);
    run.answer(true);
    if (!run.untilOpen()) ADD_FAILURE() << "no next question";
  }
  const int last = run.game().openQuestionNumber();
  run.backend().advanceBy(5000);
  EXPECT_TRUE(run.object("mc_gameover").visible());
  return last;
}

TEST(BestScore, StoredTextThroughOneGame) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
    std::vector<double> answers;  // delays of the right answers, in ms
    std::string shownAtStart;     // mc_best at game start
    std::string logged;           // the stored best as the debug log has it
    std::string shownAtEnd;       // mc_best at game over, and what is stored
  };
  const std::vector<Case> cases = {
      {"no file", std::nullopt, {}, "0", "0", "0"},
      {"zero, beaten", "0", {0}, "0", "0", "3"},
      {"27, not beaten", "27", {0}, "27", "27", "27"},
      {"equal is not beaten", " 3 ", {0}, " 3 ", "3", " 3 "},
      {"empty at zero", "", {}, "", "0", ""},
      {"empty, beaten", "", {0}, "", "0", "3"},
      {"letters", "abc", {0, 0}, "abc", "NaN", "abc"},
      {"white space", " 27\n", {0}, " 27\n", "27", " 27\n"},
      {"white space, beaten", "\t2 \r\n", {0}, "\t2 \r\n", "2", "3"},
      {"hexadecimal is no number", "0x1", {0}, "0x1", "NaN", "0x1"},
      {"exponent", "1e1", {0, 0}, "1e1", "10", "1e1"},
      {"5 then 7", "5", {0, 0, 2500}, "5", "5", "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuizRun run({.file = c.file});
    run.toMenu();
    EXPECT_EQ(run.has("log \"data sudah ada\""), c.file.has_value());
    EXPECT_EQ(run.has("file create \"0\""), !c.file.has_value());
    const std::size_t start = run.mark();
    playToGameOver(run, c.answers);
    EXPECT_EQ(run.textsOf("mc_best", start).front(), c.shownAtStart);
    EXPECT_TRUE(run.has("log \"" + c.logged + "\"", start));
    EXPECT_EQ(run.object("mc_best").text(), c.shownAtEnd);
    // Nothing is stored before the game-over menu button.
    EXPECT_EQ(run.file(), c.file.value_or("0"));
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.file(), c.shownAtEnd);
  }
}

TEST(BestScore, AStoredBestCountsAtTheNextGameOnlyIfTheMenuButtonStoredIt) {
  QuizRun run({.file = "2"});
  run.toMenu();
  const int last = playToGameOver(run, {0});
  // Leave the game over by the question's own menu button, still on stage.
  run.tap("btn_menu" + std::to_string(last) + "a");
  ASSERT_EQ(run.stage().currentFrame(), 76);
  EXPECT_EQ(run.file(), "2");
  std::size_t from = run.mark();
  playToGameOver(run, {0});
  EXPECT_EQ(run.textsOf("mc_best", from).front(), "2");
  run.tap("btn_menuakhir");
  from = run.mark();
  run.play();
  EXPECT_EQ(run.textsOf("mc_best", from), std::vector<std::string>{"3"});
}

// The debug log lines of storage failures, each as the transcript has it.
std::vector<std::string> failureLines(QuizRun& run) {
  std::vector<std::string> lines;
  for (const std::string& body : run.bodies()) {
    if (body.starts_with("log \"hasil.txt")) lines.push_back(body);
  }
  return lines;
}

TEST(BestScore, StorageFailuresAreLoggedAndTheGameGoesOn) {
  {
    SCOPED_TRACE("no storage directory");
    QuizRun run({.storageMissing = true});
    run.toMenu();
    // One line naming the file once, the step and the system's reason.
    const std::vector<std::string> lines = failureLines(run);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("log \"hasil.txt: cannot create ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(": No such file or directory\"")) << lines[0];
    EXPECT_EQ(lines[0].find("hasil.txt: ", 6), std::string::npos) << lines[0];
    const std::size_t from = run.mark();
    playToGameOver(run, {0});
    EXPECT_EQ(run.textsOf("mc_best", from).front(), "0");
    EXPECT_EQ(run.object("mc_best").text(), "3");
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.stage().currentFrame(), 76);
    EXPECT_EQ(run.backend().soundsPlaying(), 1);
  }
  {
    SCOPED_TRACE("unreadable file");
    QuizRun run({.file = "40"});
    run.toMenu();
    run.backend().directoryStorage().setFaults({.readError = true});
    const std::size_t from = run.mark();
    playToGameOver(run, {0});
    EXPECT_EQ(run.textsOf("mc_best", from).front(), "0");
    EXPECT_TRUE(run.has("log \"0\"", from));
    EXPECT_EQ(run.object("mc_best").text(), "3");
  }
  {
    SCOPED_TRACE("full device");
    QuizRun run({.file = "1"});
    run.toMenu();
    playToGameOver(run, {0});
    run.backend().directoryStorage().setFaults({.diskFull = true});
    const std::size_t from = run.mark();
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.file(), "1");
    EXPECT_EQ(run.count("sound stopall", from), 1);
    EXPECT_EQ(run.stage().currentFrame(), 76);
  }
}

// Every failure line names the file once, whether or not the storage's own
// message names it (the browser's does not).
TEST(BestScore, FailureLinesNameTheFileOnce) {
  struct FailingStorage final : Storage {
    std::string message;
    bool exists(std::string_view) override { return false; }
    StorageRead read(std::string_view) override { return {std::nullopt, message}; }
    std::string create(std::string_view, std::string_view) override { return message; }
    std::string replace(std::string_view, std::string_view) override { return message; }
  };
  struct Lines final : DebugLog {
    std::vector<std::string> lines;
    void write(std::string_view line) override { lines.emplace_back(line); }
  };
  for (const std::string message : {"quota exceeded", "hasil.txt: cannot create /d: Read-only"}) {
    SCOPED_TRACE(message);
    FailingStorage storage;
    storage.message = message;
    Lines log;
    BestScoreFile file(storage, log);
    file.ensureExists();
    EXPECT_EQ(file.readAll(), "0");
    file.overwrite("3");
    const std::string line = message.starts_with("hasil.txt") ? message : "hasil.txt: " + message;
    EXPECT_EQ(log.lines, std::vector<std::string>(3, line));
  }
}

// A FIFO by the file's name would hold the read open for good, waiting for a
// writer: the game refuses it, plays with a best of 0 and stores the next
// best in its place.
TEST(BestScore, AFifoInTheFilesPlaceNeitherFreezesTheGameNorKeepsTheNextBest) {
  QuizRun run;
  const std::filesystem::path fifo = run.storageDir() / "hasil.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  run.toMenu();
  EXPECT_TRUE(run.has("log \"data sudah ada\""));
  const std::size_t from = run.mark();
  ASSERT_TRUE(finishesWithin10s([&] { playToGameOver(run, {0}); }, fifo)) << "Play froze";
  EXPECT_EQ(run.textsOf("mc_best", from).front(), "0");
  EXPECT_EQ(failureLines(run),
            std::vector<std::string>{"log \"hasil.txt: cannot read " + fifo.string() +
                                     ": a FIFO, not a regular file\""});
  run.tap("btn_menuakhir");
  EXPECT_EQ(run.file(), "3");
}

TEST(BestScore, AnInterruptedWriteLeavesTheOldBestReadable) {
  QuizRun run({.file = "5"});
  run.toMenu();
  playToGameOver(run, {0, 0, 2500});
  ASSERT_EQ(run.object("mc_best").text(), "7");
  DirectoryStorage& storage = run.backend().directoryStorage();
  storage.setFaults({.crashAfterTempWrite = true});
  run.tap("btn_menuakhir");
  // The write stopped after the temporary file: the old best stands whole.
  EXPECT_EQ(run.file(), "5");
  EXPECT_TRUE(std::filesystem::exists(storage.tempPath("hasil.txt")));
  EXPECT_EQ(run.stage().currentFrame(), 76);

  const std::string leftover = storage.tempPath("hasil.txt").filename().string();

  // The next launch removes the leftover and reads the old best.
  QuizRun relaunched({.storageOf = run.storageDir()});
  relaunched.toMenu();
  EXPECT_TRUE(relaunched.has("log \"data sudah ada\""));
  EXPECT_FALSE(std::filesystem::exists(run.storageDir() / leftover));
  const std::size_t from = relaunched.mark();
  relaunched.play();
  EXPECT_EQ(relaunched.textsOf("mc_best", from), std::vector<std::string>{"5"});
}

}  // namespace
}  // namespace kuis::testing
