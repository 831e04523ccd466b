// Two copies of the game on one directory. Copy A is stopped right after one
// step of its write; there copy B starts on the same directory (a storage of
// its own in a child process), makes its own write and is killed with SIGKILL
// after one of its steps, or ends normally. Then A goes on. Whatever B did,
// A's write must land whole and be reported as it went, and the file must
// never be left empty or torn. Everything happens in a fixed order: A waits
// for B to end before it takes its next step.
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

#include "platform/core/directory_storage.h"
#include "support/temp_dir.h"

namespace kuis {
namespace {

namespace fs = std::filesystem;
using Call = DirectoryStorage::Step::Call;

std::optional<std::string> fileText(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

// The write each copy makes: the first launch's creation, or a game over's
// replacement of a stored best of "5".
enum class Write { Create, Replace };

// What B does once it has started: nothing more, or its write, killed right
// after its step `killAfter` or left to end.
struct SecondCopy {
  bool writes;
  std::optional<Call> killAfter;
};

struct Case {
  Write write;
  Call aStoppedAfter;
  SecondCopy b;
};

const char* callName(Call call) {
  switch (call) {
    case Call::Create:
      return "Create";
    case Call::Write:
      return "Write";
    case Call::Sync:
      return "Sync";
    case Call::Close:
      return "Close";
    case Call::Rename:
      return "Rename";
    case Call::RenameNoReplace:
      return "RenameNoReplace";
    case Call::Link:
      return "Link";
    case Call::Unlink:
      return "Unlink";
    case Call::SyncDirectory:
      return "SyncDirectory";
  }
  return "Unknown";
}

std::string caseName(const Case& c) {
  std::string name = c.write == Write::Create ? "Create" : "Replace";
  name += "_BStartsAfterA";
  name += callName(c.aStoppedAfter);
  if (!c.b.writes) return name + "_AndOnlyStarts";
  if (!c.b.killAfter) return name + "_AndWritesToTheEnd";
  return name + "_AndDiesAfterIts" + callName(*c.b.killAfter);
}

constexpr const char* kStoredBest = "5";
constexpr const char* kTextOfA = "17";
constexpr const char* kTextOfB = "9";

std::string doWrite(DirectoryStorage& storage, Write write, const char* text) {
  return write == Write::Create ? storage.create("hasil.txt", "0")
                                : storage.replace("hasil.txt", text);
}

// Runs copy B in a child process; returns when it has ended.
void runSecondCopy(const fs::path& dir, const Case& c) {
  const pid_t child = ::fork();
  if (child == 0) {
    DirectoryStorage b(dir);
    if (c.b.writes) {
      b.setStepObserver([&](const DirectoryStorage::Step& step) {
        if (c.b.killAfter && step.call == *c.b.killAfter) ::raise(SIGKILL);
      });
      doWrite(b, c.write, kTextOfB);
    }
    ::_exit(0);
  }
  ASSERT_GT(child, 0) << "cannot fork";
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
}

class TwoWriters : public ::testing::TestWithParam<Case> {};

TEST_P(TwoWriters, TheFirstCopysWriteLandsWholeWhateverTheSecondDoes) {
  const Case& c = GetParam();
  testing::TempDir dir;
  const fs::path file = dir.path() / "hasil.txt";
  if (c.write == Write::Replace) std::ofstream(file, std::ios::binary) << kStoredBest;

  DirectoryStorage a(dir.path());
  bool bRan = false;
  a.setStepObserver([&](const DirectoryStorage::Step& step) {
    if (step.call == c.aStoppedAfter && !bRan) {
      bRan = true;
      runSecondCopy(dir.path(), c);
    }
  });
  const std::string result = doWrite(a, c.write, kTextOfA);
  ASSERT_TRUE(bRan) << "A never made a " << callName(c.aStoppedAfter) << " step";

  const std::optional<std::string> found = fileText(file);
  ASSERT_TRUE(found.has_value()) << "no hasil.txt; A said \"" << result << "\"";
  if (c.write == Write::Replace) {
    // The last writer to put its file in place wins.
    const bool aPlacedFirst =
        c.aStoppedAfter == Call::Rename || c.aStoppedAfter == Call::SyncDirectory;
    const bool bPlaced = c.b.writes && (!c.b.killAfter || *c.b.killAfter == Call::Rename ||
                                        *c.b.killAfter == Call::SyncDirectory);
    EXPECT_EQ(result, "");
    EXPECT_EQ(*found, aPlacedFirst && bPlaced ? kTextOfB : kTextOfA)
        << "A said \"" << result << "\"";
  } else {
    // The first creation wins; the other is told the file is there.
    EXPECT_TRUE(result == "" || result == "hasil.txt: already exists") << result;
    EXPECT_EQ(*found, "0");
  }

  // A later launch, alone, clears what the dead copy left.
  a.setStepObserver({});
  DirectoryStorage relaunched(dir.path());
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"hasil.txt"});
}

std::vector<Case> allCases() {
  std::vector<Case> cases;
  for (const Write write : {Write::Create, Write::Replace}) {
    const std::vector<Call> aSteps =
        write == Write::Create
            ? std::vector<Call>{Call::Create, Call::Write,           Call::Sync,
                                Call::Close,  Call::RenameNoReplace, Call::SyncDirectory}
            : std::vector<Call>{Call::Create, Call::Write,  Call::Sync,
                                Call::Close,  Call::Rename, Call::SyncDirectory};
    std::vector<SecondCopy> bs = {{false, std::nullopt}, {true, std::nullopt}};
    for (const Call step : aSteps) bs.push_back({true, step});
    for (const Call aStep : aSteps) {
      for (const SecondCopy& b : bs) cases.push_back({write, aStep, b});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, TwoWriters, ::testing::ValuesIn(allCases()),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace kuis
