#include "crash_soak/crash_soak.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>

#include "app/best_score_file.h"
#include "platform/core/directory_storage.h"
#include "platform/interfaces/debug_log.h"

namespace kuis::crashsoak {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFile = "hasil.txt";

// The write a writer is about to make, kept in memory shared with the soak.
struct Record {
  bool creation;  // the file is removed, then created afresh holding "0"
  bool hadFile;   // before the write
  char before[32];
  char after[32];
  bool failed;  // the storage said so; read once ended is set
  // Set once the write has returned: a kill after it is between two writes.
  std::atomic<bool> ended;
};

// A writer fills the slot that `sequence` does not point at and only then
// bumps it, so that a kill in the middle of a record leaves the last one whole.
struct Shared {
  std::atomic<std::uint64_t> sequence;
  std::atomic<long> writesDone;
  std::atomic<long> writesFailed;
  Record slots[2];
};

// The writer's log: the only lines the writes give are their failures, the
// last of which it keeps.
class FailureLog final : public DebugLog {
 public:
  void write(std::string_view line) override {
    failed_ = true;
    last_ = line;
  }
  // Whether a failure came since the last call.
  bool takeFailure() { return std::exchange(failed_, false); }
  const std::string& last() const { return last_; }

 private:
  bool failed_ = false;
  std::string last_;
};

Text fileText(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string show(const Text& text) {
  return text ? "\"" + *text + "\"" : "no file";
}

void copyText(char (&to)[32], const std::string& from) {
  std::snprintf(to, sizeof to, "%s", from.c_str());
}

// The writer's life: writes until it is killed.
[[noreturn]] void writer(const fs::path& dir, Shared& shared, std::uint64_t seed, bool sync) {
  DirectoryStorage storage(dir, DirectoryStorage::Options{sync});
  FailureLog log;
  BestScoreFile file(storage, log);
  std::mt19937_64 random(seed);
  Text current = fileText(dir / kFile);
  long next = current ? std::atol(current->c_str()) + 1 : 1;
  for (;;) {
    const bool creation = !current || random() % 4 == 0;
    const std::string after = creation ? "0" : std::to_string(next);
    const std::uint64_t sequence = shared.sequence.load();
    Record& record = shared.slots[(sequence + 1) % 2];
    record.creation = creation;
    record.hadFile = current.has_value();
    copyText(record.before, current.value_or(""));
    copyText(record.after, after);
    record.failed = false;
    record.ended.store(false);
    shared.sequence.store(sequence + 1);
    if (creation) {
      if (current) ::unlink((dir / kFile).c_str());
      file.ensureExists();
    } else {
      file.overwrite(after);
      ++next;
    }
    record.failed = log.takeFailure();
    record.ended.store(true);
    if (record.failed) {
      // A failed write leaves what it found (or, for a creation, no file).
      current = fileText(dir / kFile);
      shared.writesFailed.fetch_add(1);
    } else {
      current = after;
      shared.writesDone.fetch_add(1);
    }
  }
}

// Writes the file's text back (or creates it holding "0"), as a launch and a
// game over do, to learn before any kill whether the directory takes writes.
void checkWritable(const fs::path& dir, bool sync) {
  DirectoryStorage storage(dir, DirectoryStorage::Options{sync});
  const Text text = fileText(dir / kFile);
  const std::string error = text ? storage.replace(kFile, *text) : storage.create(kFile, "0");
  if (!error.empty()) throw std::runtime_error("cannot write in " + dir.string() + ": " + error);
}

// How a writer ended, when it was not by the soak's kill.
std::optional<std::string> unexpectedEnd(int status) {
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return std::nullopt;
  if (WIFSIGNALED(status)) {
    return std::string("the writer died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ") before its kill";
  }
  return "the writer ended with status " + std::to_string(WEXITSTATUS(status)) + " before its kill";
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

}  // namespace

KillLeft judgeKill(const std::optional<WriteInFlight>& write, const Text& beforeLife,
                   const Text& found, std::string& fault) {
  if (!write) {
    // The writer had begun no write: the file must be as it was.
    if (found == beforeLife) return KillLeft::BeforeFirstWrite;
    fault = "before the first write: hasil.txt holds " + show(found) + ", not " + show(beforeLife);
    return KillLeft::Fault;
  }
  if (found == write->after) return KillLeft::NewText;
  if (write->end == WriteEnd::Written) {
    fault = std::string("after a ") + (write->creation ? "creation" : "replacement") + " from " +
            show(write->before) + " to " + show(write->after) + " was written: hasil.txt holds " +
            show(found);
    return KillLeft::Fault;
  }
  if (found && found == write->before) return KillLeft::OldText;
  if (!found && (write->creation || !write->before)) return KillLeft::NoFile;
  fault = std::string("in a ") + (write->creation ? "creation" : "replacement") + " from " +
          show(write->before) + " to " + show(write->after) + ": hasil.txt holds " + show(found);
  return KillLeft::Fault;
}

Report runCrashSoak(const Settings& settings) {
  fs::path dir = settings.dir;
  bool madeDir = false;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "kuis-crash-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a directory from " + pattern + ": " +
                               std::strerror(errno));
    }
    dir = pattern;
    madeDir = true;
  } else {
    // Only the soak's own temporary directory is made; a directory given is
    // the user's, and a mistyped one must not appear.
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
      throw std::runtime_error(dir.string() + ": " +
                               (fs::exists(dir, error) ? "not a directory" : "no such directory"));
    }
  }
  // Removes the soak's own directory whichever way the run ends.
  struct OwnDirectory {
    const fs::path& dir;
    bool made;
    ~OwnDirectory() {
      std::error_code ignored;
      if (made) fs::remove_all(dir, ignored);
    }
  } ownDirectory{dir, madeDir};
  // A directory given may hold the user's own files: only what the run
  // leaves beside them counts.
  const std::vector<std::string> found = entries(dir);
  const std::set<std::string> there(found.begin(), found.end());
  checkWritable(dir, settings.sync);
  void* memory =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::runtime_error("cannot map memory for the writer");
  Shared& shared = *new (memory) Shared{};

  Report report;
  std::mt19937_64 random(settings.seed);
  std::uniform_real_distribution<double> delayMs(0, settings.maxDelayMs);
  const auto start = std::chrono::steady_clock::now();
  for (long k = 0; k < settings.kills; ++k) {
    const Text beforeLife = fileText(dir / kFile);
    shared.sequence.store(0);
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start a writer");
    if (child == 0)
      writer(dir, shared, settings.seed * 1000003 + static_cast<std::uint64_t>(k), settings.sync);
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(delayMs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++report.kills;

    const Text found = fileText(dir / kFile);
    const std::uint64_t sequence = shared.sequence.load();
    if (const std::optional<std::string> end = unexpectedEnd(status)) {
      report.faults.push_back("kill " + std::to_string(k + 1) + ": " + *end);
    }
    std::optional<WriteInFlight> write;
    if (sequence > 0) {
      const Record& record = shared.slots[sequence % 2];
      const WriteEnd end = !record.ended.load() ? WriteEnd::InFlight
                           : record.failed      ? WriteEnd::Failed
                                                : WriteEnd::Written;
      write = WriteInFlight{record.creation, record.hadFile ? Text{record.before} : Text{},
                            std::string(record.after), end};
    }
    std::string fault;
    switch (judgeKill(write, beforeLife, found, fault)) {
      case KillLeft::BeforeFirstWrite:
        ++report.beforeFirstWrite;
        break;
      case KillLeft::NoFile:
        ++report.noFile;
        break;
      case KillLeft::OldText:
        ++report.oldText;
        break;
      case KillLeft::NewText:
        ++report.newText;
        break;
      case KillLeft::Fault:
        report.faults.push_back("kill " + std::to_string(k + 1) + " " + fault);
        break;
    }
    if (write && write->end != WriteEnd::InFlight) {
      ++report.betweenWrites;
    } else if (write) {
      ++(write->creation ? report.inCreation : report.inReplacement);
    }

    // The next launch: a storage made on the directory clears leftovers.
    const std::size_t beforeRelaunch = entries(dir).size();
    DirectoryStorage relaunched(dir);
    const std::vector<std::string> left = entries(dir);
    if (left.size() < beforeRelaunch) ++report.leftoversCleared;
    for (const std::string& name : left) {
      if (name != kFile && !there.contains(name)) {
        report.faults.push_back("kill " + std::to_string(k + 1) + ": the next launch leaves " +
                                name);
      }
    }
  }
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  report.writesDone = shared.writesDone.load();
  report.writesFailed = shared.writesFailed.load();
  shared.~Shared();
  ::munmap(memory, sizeof(Shared));
  return report;
}

void writeReport(const Report& report, std::ostream& out) {
  out << "kills " << report.kills << " in " << std::fixed << std::setprecision(1) << report.seconds
      << " s\n";
  out << "interrupted creations " << report.inCreation << " replacements " << report.inReplacement
      << '\n';
  out << "kills between two writes " << report.betweenWrites << '\n';
  out << "kills before the writer's first write " << report.beforeFirstWrite << '\n';
  out << "left no file " << report.noFile << " the old text " << report.oldText << " the new text "
      << report.newText << '\n';
  out << "leftovers cleared by the next launch " << report.leftoversCleared << '\n';
  out << "writes completed " << report.writesDone << " failed " << report.writesFailed << '\n';
  out << "faults " << report.faults.size() << '\n';
  for (const std::string& fault : report.faults) out << "  " << fault << '\n';
}

}  // namespace kuis::crashsoak
