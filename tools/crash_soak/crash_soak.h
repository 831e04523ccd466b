// The crash soak: a writer process creates and replaces the best-score file
// as the game does, again and again, and is killed with SIGKILL at a random
// moment; after each kill the file must hold no file, the text before the
// write in flight or the text after it, and the next launch must leave
// nothing beside it. The writer also removes the file now and then, so that
// kills land in first creations as often as in replacements.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace kuis::crashsoak {

struct Settings {
  long kills = 1000;
  std::uint64_t seed = 1;
  double maxDelayMs = 5;      // a kill comes uniformly within this after the writer starts
  std::filesystem::path dir;  // empty: a fresh temporary directory
  bool sync = true;           // the writer flushes as the game does
};

struct Report {
  long kills = 0;
  long noFile = 0, oldText = 0, newText = 0;  // what each kill left
  long inCreation = 0, inReplacement = 0;     // the write each kill interrupted
  long leftoversCleared = 0;  // kills after which the next launch removed a leftover
  long writesDone = 0;        // writes completed by all writers together
  double seconds = 0;
  std::vector<std::string> faults;  // one line per kill that left anything else
};

// Runs the soak; throws std::runtime_error when it cannot run at all.
Report runCrashSoak(const Settings& settings);

void writeReport(const Report& report, std::ostream& out);

}  // namespace kuis::crashsoak
