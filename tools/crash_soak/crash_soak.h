// The crash soak: a writer process creates and replaces the best-score file
// as the game does, again and again, and is killed with SIGKILL at a random
// moment; after each kill the file must hold no file, the text before the
// write in flight or the text after it, and the next launch must leave
// nothing beside it. The writer also removes the file now and then, so that
// kills land in first creations as often as in replacements. A writer that
// dies of anything but the soak's kill is a fault too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kuis::crashsoak {

struct Settings {
  long kills = 1000;
  std::uint64_t seed = 1;
  double maxDelayMs = 5;  // a kill comes uniformly within this after the writer starts
  // Empty: a fresh temporary directory; else one that exists, whose files
  // other than hasil.txt are left alone and do not count as leftovers.
  std::filesystem::path dir;
  bool sync = true;  // the writer flushes as the game does
};

struct Report {
  long kills = 0;
  long noFile = 0, oldText = 0, newText = 0;  // what each kill left
  long inCreation = 0, inReplacement = 0;     // the write each kill interrupted
  long betweenWrites = 0;     // kills after a write had ended, before the next began
  long beforeFirstWrite = 0;  // kills that came before the writer began a write
  long leftoversCleared = 0;  // kills after which the next launch removed a leftover
  long writesDone = 0;        // writes completed by all writers together
  long writesFailed = 0;      // writes the storage reported as failed
  double seconds = 0;
  std::vector<std::string> faults;  // one line per kill that left anything else
};

using Text = std::optional<std::string>;  // the file's bytes, none when absent

// How far the writer's last write had gone when it was killed.
enum class WriteEnd {
  InFlight,  // begun and not ended
  Written,   // ended, the storage saying it was written
  Failed,    // ended, the storage saying it failed
};

// The last write a writer had begun when it was killed.
struct WriteInFlight {
  bool creation;  // the file removed, then created afresh holding "0"
  Text before, after;
  WriteEnd end;
};

// What one kill left. Before the writer began any write the file must be as
// it was before the writer started (beforeLife); in a write, or after one
// that failed, the text before it or after it, or in a creation no file;
// after a write that ended written, the text after it. Anything else is a
// fault, which is then worded in fault.
enum class KillLeft { BeforeFirstWrite, NoFile, OldText, NewText, Fault };
KillLeft judgeKill(const std::optional<WriteInFlight>& write, const Text& beforeLife,
                   const Text& found, std::string& fault);

// Runs the soak; throws std::runtime_error when it cannot run at all: the
// directory is missing, or a first write in it, before any kill, fails.
Report runCrashSoak(const Settings& settings);

void writeReport(const Report& report, std::ostream& out);

}  // namespace kuis::crashsoak
