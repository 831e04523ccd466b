// The best-score file against a real kill: a child process creates hasil.txt
// and then replaces it, and is killed with SIGKILL right after one
// file-system call of those writes, each call in turn. A kill keeps what the
// calls before it did (the page cache survives), so what the next launch
// finds is exactly what the storage's order of calls leaves behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/best_score_file.h"
#include "platform/core/directory_storage.h"
#include "platform/interfaces/debug_log.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

class SilentLog final : public DebugLog {
 public:
  void write(std::string_view) override {}
};

// What the writer does: the first launch's creation, then one game-over write.
constexpr const char* kCreated = "0";
constexpr const char* kReplaced = "17";

// The ways a first creation can go, as the file system allows: a rename that
// never replaces, a hard link, or a rename made only while nothing is there.
enum class Creation { ExclusiveRename, HardLink, RenameIfAbsent };

void writeAsTheGameDoes(DirectoryStorage& storage, Creation creation) {
  storage.setFaults({.noExclusiveRename = creation != Creation::ExclusiveRename,
                     .noHardLinks = creation == Creation::RenameIfAbsent});
  SilentLog log;
  BestScoreFile file(storage, log);
  file.ensureExists();
  file.overwrite(kReplaced);
}

// The steps of one undisturbed run, in a directory of their own.
std::vector<DirectoryStorage::Step::Call> stepsOfOneRun(Creation creation) {
  TempDir dir;
  DirectoryStorage storage(dir.path());
  std::vector<DirectoryStorage::Step::Call> calls;
  storage.setStepObserver([&](const DirectoryStorage::Step& s) { calls.push_back(s.call); });
  writeAsTheGameDoes(storage, creation);
  return calls;
}

// Runs the writer in a child process that kills itself with SIGKILL right
// after step `killAfter` (from 1). Says whether it died by that signal.
bool writerKilledAfter(const fs::path& dir, std::size_t killAfter, Creation creation) {
  const pid_t child = ::fork();
  if (child == 0) {
    DirectoryStorage storage(dir);
    std::size_t seen = 0;
    storage.setStepObserver([&](const DirectoryStorage::Step&) {
      if (++seen == killAfter) ::raise(SIGKILL);
    });
    writeAsTheGameDoes(storage, creation);
    ::_exit(0);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::optional<std::string> fileText(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

void killAfterEachCall(Creation creation) {
  const std::vector<DirectoryStorage::Step::Call> calls = stepsOfOneRun(creation);
  ASSERT_FALSE(calls.empty());
  // The creation ends where the replacement's first new file is made.
  std::size_t creationSteps = 1;
  while (creationSteps < calls.size() &&
         calls[creationSteps] != DirectoryStorage::Step::Call::Create) {
    ++creationSteps;
  }
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    SCOPED_TRACE("killed after call " + std::to_string(k) + " of " + std::to_string(calls.size()));
    TempDir dir;
    ASSERT_TRUE(writerKilledAfter(dir.path(), k, creation));
    const std::optional<std::string> found = fileText(dir.path() / "hasil.txt");
    if (k <= creationSteps) {
      EXPECT_TRUE(!found || *found == kCreated) << "hasil.txt holds \"" << *found << "\"";
    } else {
      ASSERT_TRUE(found.has_value()) << "hasil.txt is gone";
      EXPECT_TRUE(*found == kCreated || *found == kReplaced)
          << "hasil.txt holds \"" << *found << "\"";
    }
    // The next launch clears what the kill left beside the file.
    DirectoryStorage relaunched(dir.path());
    const std::vector<std::string> expected =
        found ? std::vector<std::string>{"hasil.txt"} : std::vector<std::string>{};
    EXPECT_EQ(entries(dir.path()), expected);
  }
}

TEST(BestScoreKill, AKillAfterAnyCallLeavesNoFileTheOldTextOrTheNewOne) {
  killAfterEachCall(Creation::ExclusiveRename);
}

TEST(BestScoreKill, SoDoesOneWhereTheCreationGoesThroughAHardLink) {
  killAfterEachCall(Creation::HardLink);
}

TEST(BestScoreKill, SoDoesOneWhereTheCreationRenamesOnlyIfAbsent) {
  killAfterEachCall(Creation::RenameIfAbsent);
}

}  // namespace
}  // namespace kuis::testing
