// Fuzz target: a scenario played on the real game, QuizStage on the headless
// back end with the game's movie, as kuis-sim plays it.
//
// Whatever the scenario does (touches anywhere, drags, keys, waits, stored
// texts, ad modes, random draws), the game must neither crash nor throw: the
// runner turns an exception out of the game into a message, which counts as
// a fault here. A step the scenario itself gets wrong (a touch on an object
// not on stage, an `until` that times out) is no fault. Scenarios that
// would play for more than ten virtual minutes, or of more than 64 commands,
// are skipped: they add time, not paths.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_target.h"
#include "platform/stage/movie_loader.h"
#include "sim/scenario_parser.h"
#include "sim/scenario_runner.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLongestPlayMs = 600000;
constexpr std::size_t kMostCommands = 64;

// Loaded once: the movie never changes.
const std::shared_ptr<const kuis::Movie>& gameMovie() {
  static const std::shared_ptr<const kuis::Movie> movie = kuis::loadMovie(KUIS_DEFAULT_MOVIE);
  return movie;
}

// One private directory for the whole run, emptied before each input and
// removed at exit.
class StorageDir {
 public:
  StorageDir() {
    std::string pattern = (fs::temp_directory_path() / "kuis-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~StorageDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& storageDir() {
  static const StorageDir dir;
  return dir.path();
}

bool quickEnough(const kuis::sim::Scenario& scenario) {
  if (scenario.lines.size() > kMostCommands) return false;
  double ms = 0;
  for (const kuis::sim::ScenarioLine& line : scenario.lines) {
    if (const auto* wait = std::get_if<kuis::sim::WaitCommand>(&line.command)) ms += wait->ms;
    if (const auto* until = std::get_if<kuis::sim::UntilCommand>(&line.command)) {
      ms += until->maxMs;
    }
    if (const auto* loading = std::get_if<kuis::sim::LoadingCommand>(&line.command)) {
      // A slow load plays on frame ticks until it is done.
      if (loading->total > 0 && loading->step > 0 && loading->total / loading->step > 2000) {
        return false;
      }
    }
  }
  return ms <= kLongestPlayMs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kuis::sim::Scenario scenario;
  try {
    scenario = kuis::sim::parseScenario(text);
  } catch (const kuis::sim::ScenarioError&) {
    return 0;
  }
  if (!quickEnough(scenario)) return 0;
  const fs::path& dir = storageDir();
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
  std::ostream transcript(nullptr);  // discarded
  std::ostringstream messages;
  const kuis::sim::ScenarioRun run{gameMovie(), dir, "fuzz.scenario"};
  kuis::sim::runScenario(scenario, run, transcript, messages);
  if (messages.str().find("the game stopped with an error") != std::string::npos) {
    std::fputs(messages.str().c_str(), stderr);
    kuis::fuzz::check(false, "the game does not throw");
  }
  return 0;
}
