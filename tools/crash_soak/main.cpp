// kuis-crash-soak: kills a writer of the best-score file at random moments and
// checks what each kill left (crash_soak.h). See kUsage.
#include <charconv>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "crash_soak/crash_soak.h"

namespace {

// Shared by bad usage and by a soak that cannot run, so that status 1 is left to mean one thing
// only: the soak ran and a kill left a fault.
constexpr int kUsageStatus = 2;
// The upper bound that delayMs accepts. It is a double for the comparison there and is cast to int
// for the message, so that the message reads 60000 without decimals.
constexpr double kMaxDelayMs = 60000;

const char* kUsage =
    "usage: kuis-crash-soak [--kills N] [--seed S] [--max-delay MS] [--dir DIR] [--no-sync]\n"
    "\n"
    "Kills a writer of the best-score file hasil.txt with SIGKILL at random moments,\n"
    "again and again, while it creates and replaces the file as the game does, and\n"
    "checks after each kill that the file holds the text before the write or after\n"
    "it (or, in a creation, that there is none; once a write has returned done, the\n"
    "text after it), and that the next launch leaves nothing beside it. Prints a\n"
    "summary of what the kills left and which writes they came in or between.\n"
    "--kills N       kills of the writer (default 1000)\n"
    "--seed S        seed of the kill moments and the writes (default 1)\n"
    "--max-delay MS  each kill comes within MS milliseconds of the writer's start,\n"
    "                from 0 to 60000 (default 5)\n"
    "--dir DIR       the directory to write in, which must exist: the soak rewrites\n"
    "                and removes hasil.txt there, and judges only what it leaves\n"
    "                beside the files that were there before (default: a fresh\n"
    "                temporary one, removed at the end)\n"
    "--no-sync       writes without fsync (kills do not see the difference)\n"
    "Exit status: 0 when every kill left a right file, 1 when any left a wrong file\n"
    "or a stray one (each is listed), 2 for bad usage or when the soak cannot run\n"
    "(no such directory, or a first write in it fails).\n";

// Thrown by parseArgs and its helpers, with a message ready to print after the program's name. It
// does not derive from std::exception, so a handler for that type would not take it: parsing has
// to stay inside the try in main that catches UsageError by name.
class UsageError {
 public:
  explicit UsageError(std::string message) : message(std::move(message)) {}
  std::string message;
};

// Reads the whole of text as one number. std::from_chars takes no leading space or plus sign and
// stops at the first character that does not fit, so "12x" fails because last is not end. A value
// too large for T comes back as an error rather than wrapping, and "-1" is no number at all for an
// unsigned T.
template <typename T>
T number(const std::string& option, const char* text, T min) {
  T value{};
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, value);
  if (*text == '\0' || error != std::errc() || last != end || value < min) {
    // The bound is printed without decimals: the text is cut at the point if there is one, and for
    // a whole number find gives npos, which keeps all of it. "--kills 0" thus ends in "of at least
    // 1".
    throw UsageError(option + " " + text + ": expected a " +
                     (std::is_integral_v<T> ? "whole number" : "number") + " of at least " +
                     std::to_string(min).substr(0, std::to_string(min).find('.')));
  }
  return value;
}

// A minute at most: every kill waits for up to that long, and the wait's
// arithmetic holds only for a finite number of sane size (not inf, nor nan).
double delayMs(const std::string& option, const char* text) {
  double value = 0;
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, value);
  // The range is tested as a negated "inside", because nan makes both comparisons false and would
  // slip through a test for "outside".
  if (*text == '\0' || error != std::errc() || last != end ||
      !(value >= 0 && value <= kMaxDelayMs)) {
    throw UsageError(option + " " + text + ": expected a number from 0 to " +
                     std::to_string(static_cast<int>(kMaxDelayMs)));
  }
  return value;
}

// Reads options from left to right, a repeated one replacing the earlier value. Help ends the
// reading at once, so nothing after it is checked, while a bad option before it still throws.
kuis::crashsoak::Settings parseArgs(int argc, char** argv, bool& help) {
  kuis::crashsoak::Settings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return settings;
    }
    if (arg == "--no-sync") {
      settings.sync = false;
      continue;
    }
    // The name is checked before a value is asked for, so a mistyped last option is reported as
    // unknown and not as lacking a value. It also means that the final else below can only be
    // --dir.
    if (arg != "--kills" && arg != "--seed" && arg != "--max-delay" && arg != "--dir") {
      throw UsageError(arg.starts_with("-") ? "unknown option " + arg
                                            : "unexpected argument " + arg);
    }
    if (i + 1 >= argc) throw UsageError(arg + " needs a value");
    // The next argument is taken whatever it looks like, and the index moves past it: "--dir
    // --no-sync" names a directory and leaves syncing on.
    const char* value = argv[++i];
    if (arg == "--kills") {
      settings.kills = number<long>(arg, value, 1);
    } else if (arg == "--seed") {
      settings.seed = number<std::uint64_t>(arg, value, 0);
    } else if (arg == "--max-delay") {
      settings.maxDelayMs = delayMs(arg, value);
    } else {
      settings.dir = value;
    }
  }
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) the writer's writes fail with EFBIG and
  // are counted as failed, instead of the signal ending the writer.
  std::signal(SIGXFSZ, SIG_IGN);
  kuis::crashsoak::Settings settings;
  bool help = false;
  try {
    settings = parseArgs(argc, argv, help);
  } catch (const UsageError& e) {
    std::cerr << "kuis-crash-soak: " << e.message << "\nTry 'kuis-crash-soak --help' for more.\n";
    return kUsageStatus;
  }
  if (help) {
    std::cout << kUsage;
    return 0;
  }
  // A directory given is the user's: a mistyped one is an error, never made.
  std::error_code error;
  // The overloads taking an error_code report a failed lookup as false instead of throwing, which
  // matters because this stands outside both try blocks.
  if (!settings.dir.empty() && !std::filesystem::is_directory(settings.dir, error)) {
    std::cerr << "kuis-crash-soak: --dir " << settings.dir.string() << ": "
              << (std::filesystem::exists(settings.dir, error) ? "not a directory"
                                                               : "no such directory")
              << '\n';
    return kUsageStatus;
  }
  try {
    const kuis::crashsoak::Report report = kuis::crashsoak::runCrashSoak(settings);
    // The report is printed before the status is chosen, so a run with faults still shows its
    // summary. An exception skips it and ends in status 2.
    kuis::crashsoak::writeReport(report, std::cout);
    return report.faults.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::cerr << "kuis-crash-soak: " << e.what() << '\n';
    return kUsageStatus;
  }
}
