// The best-score file against a power cut. A kill leaves the page cache, so
// only a cut shows whether the storage flushes the right things in the right
// order: the writes of a first launch and two game overs are recorded, and
// every state that a cut after any of their steps may leave on the device
// (power_cut_model.h) is laid out in a directory and launched on, as the
// phone would after the power came back.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/best_score_file.h"
#include "platform/core/directory_storage.h"
#include "platform/interfaces/debug_log.h"
#include "power_cut_model.h"
#include "support/temp_dir.h"

namespace kuis::testing {
namespace {

namespace fs = std::filesystem;

class SilentLog final : public DebugLog {
 public:
  void write(std::string_view) override {}
};

using Text = std::optional<std::string>;  // hasil.txt's bytes, none when absent

std::string show(const Text& text) {
  return text ? "\"" + *text + "\"" : "no file";
}

std::string show(const DirectoryState& state) {
  std::string out = "{";
  for (const auto& [name, bytes] : state) out += " " + name + "=\"" + bytes + "\"";
  return out + " }";
}

// Runs the writes of a first launch and two game overs, and checks every
// state a cut may leave. Gives one line per state that loses the best score.
std::vector<std::string> faultsAfterPowerCuts(DirectoryStorage::Options options,
                                              DirectoryStorage::Faults injected = {}) {
  TempDir live;
  DirectoryStorage storage(live.path(), options);
  storage.setFaults(injected);
  SilentLog log;
  BestScoreFile file(storage, log);

  // The steps in order, each with the text before and after its write.
  struct Recorded {
    DirectoryStorage::Step step;  // its paths cut down to names
    Text before, after;
  };
  std::vector<Recorded> steps;
  Text before, after;
  storage.setStepObserver([&](const DirectoryStorage::Step& s) {
    steps.push_back({s, before, after});
    steps.back().step.path = s.path.filename();
    steps.back().step.target = s.target.filename();
  });
  // A step's bytes are a view into the caller's text: copies that stay put.
  std::deque<std::string> keptBytes;
  auto write = [&](Text next, auto&& doIt) {
    after = next;
    const std::size_t first = steps.size();
    doIt();
    for (std::size_t i = first; i < steps.size(); ++i) {
      keptBytes.emplace_back(steps[i].step.bytes);
      steps[i].step.bytes = keptBytes.back();
    }
    before = next;
  };
  write(std::string("0"), [&] { file.ensureExists(); });
  write(std::string("17"), [&] { file.overwrite("17"); });
  write(std::string("170"), [&] { file.overwrite("170"); });

  std::vector<std::string> faults;
  TempDir scratch;
  PowerCutModel model;
  for (std::size_t p = 0; p <= steps.size(); ++p) {
    if (p > 0) model.apply(steps[p - 1].step);
    const Text old = p > 0 ? steps[p - 1].before : Text{};
    const Text fresh = p > 0 ? steps[p - 1].after : Text{};
    for (const DirectoryState& state : model.statesAfterCut()) {
      const std::string where = "cut after step " + std::to_string(p) + " " + show(state);
      auto it = state.find("hasil.txt");
      const Text found = it == state.end() ? Text{} : Text{it->second};
      if (found != old && found != fresh) {
        faults.push_back(where + ": hasil.txt holds " + show(found) + ", not " + show(old) +
                         " or " + show(fresh));
        continue;
      }
      // The launch after the cut: what it reads, and what it leaves.
      for (const auto& entry : fs::directory_iterator(scratch.path())) fs::remove_all(entry);
      materialize(state, scratch.path());
      DirectoryStorage relaunched(scratch.path());
      BestScoreFile relaunchedFile(relaunched, log);
      relaunchedFile.ensureExists();
      const std::string read = relaunchedFile.readAll();
      if (read != old.value_or("0") && read != fresh.value_or("0")) {
        faults.push_back(where + ": the next launch reads \"" + read + "\"");
      }
      for (const auto& entry : fs::directory_iterator(scratch.path())) {
        if (entry.path().filename() != "hasil.txt") {
          faults.push_back(where + ": the next launch leaves " + entry.path().filename().string());
        }
      }
    }
  }
  return faults;
}

TEST(BestScorePowerCut, NoCutLosesTheBestScore) {
  const std::vector<std::string> faults = faultsAfterPowerCuts({});
  EXPECT_TRUE(faults.empty()) << faults.size() << " bad states, the first: " << faults.front();
}

TEST(BestScorePowerCut, NoCutLosesTheBestScoreWhenTheCreationGoesThroughAHardLink) {
  const std::vector<std::string> faults = faultsAfterPowerCuts({}, {.noExclusiveRename = true});
  EXPECT_TRUE(faults.empty()) << faults.size() << " bad states, the first: " << faults.front();
}

TEST(BestScorePowerCut, NoCutLosesTheBestScoreWhenTheCreationRenamesOnlyIfAbsent) {
  const std::vector<std::string> faults =
      faultsAfterPowerCuts({}, {.noExclusiveRename = true, .noHardLinks = true});
  EXPECT_TRUE(faults.empty()) << faults.size() << " bad states, the first: " << faults.front();
}

// The model must see what missing flushes cost, or its silence above proves nothing.
TEST(BestScorePowerCut, WritesWithoutFlushesAreCaught) {
  const std::vector<std::string> faults = faultsAfterPowerCuts({.sync = false});
  EXPECT_FALSE(faults.empty());
}

}  // namespace
}  // namespace kuis::testing
