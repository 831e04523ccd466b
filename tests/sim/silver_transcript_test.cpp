// Scripted runs compared with stored transcripts: every tests/data/sim/NAME.scenario
// against NAME.transcript beside it, and the `make play` demo against
// demo.transcript, all on the contract movie. After an intended change of
// behaviour, regenerate them with
//   KUIS_UPDATE_SILVER=1 build/default/tests/sim_tests --gtest_filter='Silver*'
// and review the diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "sim_fixture.h"

namespace kuis::sim {
namespace {

namespace fs = std::filesystem;

struct SilverCase {
  fs::path scenario, transcript;
};

std::vector<SilverCase> silverCases() {
  const fs::path data = fs::path(KUIS_TEST_DATA) / "sim";
  std::vector<SilverCase> cases;
  for (const auto& entry : fs::directory_iterator(data)) {
    if (entry.path().extension() == ".scenario") {
      cases.push_back({entry.path(), fs::path(entry.path()).replace_extension(".transcript")});
    }
  }
  std::sort(cases.begin(), cases.end(),
            [](const SilverCase& a, const SilverCase& b) { return a.scenario < b.scenario; });
  cases.push_back(
      {fs::path(KUIS_SOURCE_DIR) / "scripts" / "demo.scenario", data / "demo.transcript"});
  return cases;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Scenario : public ::testing::TestWithParam<SilverCase> {};

TEST_P(Scenario, TranscriptMatchesTheStoredOne) {
  const SilverCase& c = GetParam();
  const SimResult run = runSim({"--movie", contractMoviePath().string(), c.scenario.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  if (std::getenv("KUIS_UPDATE_SILVER") != nullptr) {
    std::ofstream(c.transcript, std::ios::binary) << run.out;
    GTEST_SKIP() << "wrote " << c.transcript;
  }
  ASSERT_TRUE(fs::exists(c.transcript)) << c.transcript << " is missing; see this file's header";
  const std::string stored = readFile(c.transcript);
  // Compare line by line, so that a failure names the first line that differs.
  std::istringstream want(stored), got(run.out);
  std::string w, g;
  for (int line = 1;; ++line) {
    const bool moreWant = static_cast<bool>(std::getline(want, w));
    const bool moreGot = static_cast<bool>(std::getline(got, g));
    if (!moreWant && !moreGot) break;
    ASSERT_EQ(moreGot ? g : "<end>", moreWant ? w : "<end>")
        << c.transcript.filename() << " line " << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Silver, Scenario, ::testing::ValuesIn(silverCases()),
                         [](const ::testing::TestParamInfo<SilverCase>& info) {
                           return info.param.scenario.stem().string();
                         });

}  // namespace
}  // namespace kuis::sim
