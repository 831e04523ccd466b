// The best score through the real file system: what each stored text shows,
// what a game makes of it and what the game-over menu button stores.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "app/best_score_file.h"
#include "platform/core/directory_storage.h"
#include "platform/sdl/unavailable_storage.h"
#include "quiz_run.h"
#include "support/blocking_guard.h"
#include "support/temp_dir.h"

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
    bool newBest;                 // stored at the game over already
  };
  const std::vector<Case> cases = {
      {"no file", std::nullopt, {}, "0", "0", "0", false},
      {"zero, beaten", "0", {0}, "0", "0", "3", true},
      {"27, not beaten", "27", {0}, "27", "27", "27", false},
      {"equal is not beaten", " 3 ", {0}, " 3 ", "3", " 3 ", false},
      {"empty at zero", "", {}, "", "0", "", false},
      {"empty, beaten", "", {0}, "", "0", "3", true},
      {"letters", "abc", {0, 0}, "abc", "NaN", "abc", false},
      {"white space", " 27\n", {0}, " 27\n", "27", " 27\n", false},
      {"white space, beaten", "\t2 \r\n", {0}, "\t2 \r\n", "2", "3", true},
      {"hexadecimal is no number", "0x1", {0}, "0x1", "NaN", "0x1", false},
      {"exponent", "1e1", {0, 0}, "1e1", "10", "1e1", false},
      {"5 then 7", "5", {0, 0, 2500}, "5", "5", "7", true},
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
    // A new best is stored as it shows; anything else waits for the menu button.
    EXPECT_EQ(run.count("file write " + quoteText(c.shownAtEnd), start), c.newBest ? 1 : 0);
    EXPECT_EQ(run.file(), c.newBest ? c.shownAtEnd : c.file.value_or("0"));
    const std::size_t atMenuButton = run.mark();
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.count("file write " + quoteText(c.shownAtEnd), atMenuButton), 1);
    EXPECT_EQ(run.file(), c.shownAtEnd);
  }
}

// A new best is stored at the game over itself, so it counts at the next
// game however the game over is left; a game left while a question is open
// stores nothing.
TEST(BestScore, ANewBestCountsAtTheNextGameHoweverTheGameOverIsLeft) {
  QuizRun run({.file = "2"});
  run.toMenu();
  const int last = playToGameOver(run, {0});
  // Leave the game over by the question's own menu button, still on stage.
  run.tap("btn_menu" + std::to_string(last) + "a");
  ASSERT_EQ(run.stage().currentFrame(), 76);
  EXPECT_EQ(run.file(), "3");
  std::size_t from = run.mark();
  run.play();
  EXPECT_EQ(run.textsOf("mc_best", from), std::vector<std::string>{"3"});
  // Three points again, then out by the menu button while question 2 is open.
  run.answer(true);
  ASSERT_TRUE(run.untilOpen());
  from = run.mark();
  run.tap("btn_menu" + std::to_string(run.game().openQuestionNumber()) + "a");
  ASSERT_EQ(run.stage().currentFrame(), 76);
  EXPECT_FALSE(run.has("file write \"3\"", from));
  EXPECT_EQ(run.file(), "3");
}

// A game over with a new best, then the app killed before the menu button
// (swiped away, the tab closed): the next launch finds the new best.
TEST(BestScore, ANewBestOutlivesAKillAtTheGameOver) {
  TempDir dir;
  std::ofstream(dir.path() / "hasil.txt", std::ios::binary) << "5";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    QuizRun run({.storageOf = dir.path()});
    run.toMenu();
    playToGameOver(run, {0, 0, 2500});
    // Killed only if the game over came with the new best on show.
    if (run.object("mc_gameover").visible() && run.object("mc_best").text() == "7") {
      ::raise(SIGKILL);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
      << "the game did not reach a game over with a new best of 7";

  QuizRun relaunched({.storageOf = dir.path()});
  EXPECT_EQ(relaunched.file(), "7");
  relaunched.toMenu();
  const std::size_t from = relaunched.mark();
  relaunched.play();
  EXPECT_EQ(relaunched.textsOf("mc_best", from), std::vector<std::string>{"7"});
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
    // The game plays on, but the 40 it could not read stays.
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.stage().currentFrame(), 76);
    EXPECT_EQ(run.file(), "40");
  }
  {
    SCOPED_TRACE("full device");
    QuizRun run({.file = "1"});
    run.toMenu();
    run.backend().directoryStorage().setFaults({.diskFull = true});
    playToGameOver(run, {0});
    EXPECT_EQ(run.object("mc_best").text(), "3");
    const std::size_t from = run.mark();
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.file(), "1");
    EXPECT_EQ(run.count("sound stopall", from), 1);
    EXPECT_EQ(run.stage().currentFrame(), 76);
  }
}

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

const std::string kKeptUntilClose = "; the best score is kept until the app closes";

// Every failure line names the file once, whether or not the storage's own
// message names it (the browser's does not), and a failure said once is not
// said again.
TEST(BestScore, FailureLinesNameTheFileOnceAndComeOnce) {
  for (const std::string message : {"quota exceeded", "hasil.txt: cannot create /d: Read-only"}) {
    SCOPED_TRACE(message);
    FailingStorage storage;
    storage.message = message;
    Lines log;
    BestScoreFile file(storage, log);
    file.ensureExists();
    EXPECT_EQ(file.readAll(), "0");
    file.overwrite("3");
    file.overwrite("3");
    const std::string line = message.starts_with("hasil.txt") ? message : "hasil.txt: " + message;
    EXPECT_EQ(log.lines, (std::vector<std::string>{line, line + kKeptUntilClose}));
  }
}

// Where nothing can be stored, the best lives on in memory until the app
// closes: on the desktop without a private folder, in a browser whose
// storage throws, in a missing directory (below).
TEST(BestScore, WithoutStorageTheBestLastsUntilTheAppCloses) {
  struct Case {
    const char* name;
    std::unique_ptr<Storage> storage;
  };
  auto browser = std::make_unique<FailingStorage>();
  browser->message = "SecurityError: The operation is insecure.";
  std::vector<Case> cases;
  cases.push_back({"desktop without a private folder",
                   std::make_unique<UnavailableStorage>("no private folder")});
  cases.push_back({"browser storage that throws", std::move(browser)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines log;
    BestScoreFile file(*c.storage, log);
    file.ensureExists();
    EXPECT_EQ(file.readAll(), "0");
    file.overwrite("6");
    EXPECT_EQ(file.readAll(), "6");
    file.overwrite("6");
    EXPECT_EQ(file.readAll(), "6");
    // Once why it is not kept.
    EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                            [](const std::string& l) { return l.ends_with(kKeptUntilClose); }),
              1);
    // A new launch starts from nothing again.
    BestScoreFile relaunched(*c.storage, log);
    EXPECT_EQ(relaunched.readAll(), "0");
  }
}

TEST(BestScore, InAMissingDirectoryTheBestLastsUntilTheAppCloses) {
  QuizRun run({.storageMissing = true});
  run.toMenu();
  playToGameOver(run, {0, 0});
  EXPECT_EQ(run.object("mc_best").text(), "6");
  run.tap("btn_menuakhir");
  std::size_t from = run.mark();
  // A worse game leaves the 6 of the first.
  playToGameOver(run, {});
  EXPECT_EQ(run.textsOf("mc_best", from).front(), "6");
  EXPECT_EQ(run.object("mc_best").text(), "6");
  run.tap("btn_menuakhir");
  from = run.mark();
  run.play();
  EXPECT_EQ(run.textsOf("mc_best", from), std::vector<std::string>{"6"});
  // Each failure once, and once why the best is not kept.
  const std::vector<std::string> lines = failureLines(run);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.ends_with(kKeptUntilClose + "\""); }),
            1);
}

// A best that is there but could not be read may be better than any the
// game knows: nothing in that game writes over it. What the storage refuses
// to read (not a regular file, too large) holds no best, and a good one
// replaces it.
TEST(BestScore, AFileThatCouldNotBeReadIsNotWrittenOverButARefusedOneIs) {
  struct Case {
    const char* name;
    std::string stored;
    DirectoryStorage::Faults faults;
    std::string storedAfter;  // after a game over with 3 points and the menu button
  };
  const std::vector<Case> cases = {
      {"device error", "120", {.readError = true}, "120"},
      {"over the size cap", std::string(DirectoryStorage::kMaxReadBytes + 1, '9'), {}, "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuizRun run({.file = c.stored});
    run.toMenu();
    run.backend().directoryStorage().setFaults(c.faults);
    const std::size_t from = run.mark();
    playToGameOver(run, {0});
    EXPECT_EQ(run.textsOf("mc_best", from).front(), "0");
    EXPECT_EQ(run.object("mc_best").text(), "3");
    run.tap("btn_menuakhir");
    EXPECT_EQ(run.stage().currentFrame(), 76);
    EXPECT_EQ(run.file(), c.storedAfter);
    EXPECT_EQ(run.has("file write \"3\"", from), c.storedAfter == "3");
    // Once the file reads again, the game shows what it holds.
    run.backend().directoryStorage().setFaults({});
    const std::size_t next = run.mark();
    run.play();
    EXPECT_EQ(run.textsOf("mc_best", next), std::vector<std::string>{c.storedAfter});
  }
}

// The same with no file handle left at the game start (EMFILE), as a real
// process meets it: the game plays on, and the 120 it could not open stays.
// In a child process, whose open-file limit it lowers.
TEST(BestScore, ABestThatCouldNotBeOpenedForWantOfFileHandlesIsNotWrittenOver) {
  TempDir dir;
  std::ofstream(dir.path() / "hasil.txt", std::ios::binary) << "120";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A game start elsewhere first: the sanitizers' runtime needs file
    // handles of its own the first time it checks a type.
    {
      QuizRun warmUp;
      warmUp.toQuestionOne();
    }
    QuizRun run({.storageOf = dir.path()});
    run.toMenu();
    // A low limit, and every descriptor below it taken: the next open fails
    // with EMFILE.
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    const rlimit saved = limit;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 64);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;) taken.push_back(fd);
    const std::size_t from = run.mark();
    run.play();
    for (int fd : taken) ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    const bool refused = run.has("log \"0\"", from) && !failureLines(run).empty() &&
                         failureLines(run).back().ends_with(": Too many open files\"");
    run.backend().advanceBy(5000);
    run.tap("btn_menuakhir");
    ::_exit(!refused ? 2 : run.file() == "120" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "the game start read the file after all";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "hasil.txt was written over";
  std::ifstream in(dir.path() / "hasil.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "120");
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
  DirectoryStorage& storage = run.backend().directoryStorage();
  storage.setFaults({.crashAfterTempWrite = true});
  playToGameOver(run, {0, 0, 2500});
  ASSERT_EQ(run.object("mc_best").text(), "7");
  run.tap("btn_menuakhir");
  // Both writes, at the game over and at the menu button, stopped after the
  // temporary file: the old best stands whole.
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
