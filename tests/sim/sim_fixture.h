// What the kuis-sim tests share: the contract movie, written once per test
// program, and a way to run kuis-sim in-process as a user would.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim_main.h"
#include "support/contract_movie.h"
#include "support/temp_dir.h"

namespace kuis::sim {

// The contract movie's path; the movie lives until the program ends.
inline const std::filesystem::path& contractMoviePath() {
  static const testing::TempDir dir;
  static const std::filesystem::path path = testing::writeContractMovie(dir.path());
  return path;
}

struct SimResult {
  int status = -1;
  std::string out, err;
};

// Runs kuis-sim with these arguments, the scenario text on standard input.
inline SimResult runSim(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  SimResult result;
  result.status = runKuisSim(args, in, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// Runs a scenario given as text on the contract movie, with extra arguments first.
inline SimResult runScenarioText(const std::string& scenario,
                                 std::vector<std::string> extraArgs = {}) {
  extraArgs.insert(extraArgs.end(), {"--movie", contractMoviePath().string(), "-"});
  return runSim(extraArgs, scenario);
}

// The transcript lines that start with "T print ", without the time.
inline std::vector<std::string> printLines(const std::string& transcript) {
  std::vector<std::string> lines;
  std::istringstream in(transcript);
  for (std::string line; std::getline(in, line);) {
    const auto space = line.find(' ');
    if (space != std::string::npos && line.compare(space + 1, 6, "print ") == 0) {
      lines.push_back(line.substr(space + 1));
    }
  }
  return lines;
}

}  // namespace kuis::sim
