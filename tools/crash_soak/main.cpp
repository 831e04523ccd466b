// kuis-crash-soak [--kills N] [--seed S] [--max-delay MS] [--dir DIR] [--no-sync]
//
// Kills a writer of the best-score file at random moments and checks what
// each kill left (crash_soak.h). Prints a summary; exit status 1 when any kill
// left a wrong file or a stray one, 2 for bad usage.
#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "crash_soak/crash_soak.h"

namespace {

const char* kUsage =
    "usage: kuis-crash-soak [--kills N] [--seed S] [--max-delay MS] [--dir DIR] [--no-sync]\n"
    "  --kills N       kills of the writer (default 1000)\n"
    "  --seed S        seed of the kill moments and the writes (default 1)\n"
    "  --max-delay MS  each kill comes within MS milliseconds of the writer's start (default 5)\n"
    "  --dir DIR       the directory to write in (default: a fresh temporary one)\n"
    "  --no-sync       writes without fsync (kills do not see the difference)\n";

template <typename T>
bool parse(const char* text, T& value) {
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, value);
  return *text != '\0' && error == std::errc() && last == end;
}

}  // namespace

int main(int argc, char** argv) {
  kuis::crashsoak::Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--no-sync") {
      settings.sync = false;
      continue;
    } else if (value == nullptr) {
      ok = false;
    } else if (arg == "--kills") {
      ok = parse(value, settings.kills) && settings.kills > 0;
    } else if (arg == "--seed") {
      ok = parse(value, settings.seed);
    } else if (arg == "--max-delay") {
      ok = parse(value, settings.maxDelayMs) && settings.maxDelayMs >= 0;
    } else if (arg == "--dir") {
      settings.dir = value;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << "kuis-crash-soak: bad argument " << arg
                << (value ? std::string(" ") + value : std::string()) << "\n"
                << "Try kuis-crash-soak --help.\n";
      return 2;
    }
    ++i;
  }
  try {
    const kuis::crashsoak::Report report = kuis::crashsoak::runCrashSoak(settings);
    kuis::crashsoak::writeReport(report, std::cout);
    return report.faults.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kuis-crash-soak: " << e.what() << '\n';
    return 2;
  }
}
