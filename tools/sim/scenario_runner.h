// Runs a scenario on the real game: QuizStage on the headless back end.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/stage/movie.h"
#include "sim/scenario.h"

namespace kuis::sim {

struct ScenarioRun {
  std::shared_ptr<const Movie> movie;
  std::filesystem::path storageDir;  // the app's private directory; must exist
  std::string scenarioName;          // for messages: "NAME:LINE: ..."
  // Instead of the transcript, a readable account of the game (narrator.h).
  bool narrate = false;
  // A picture line at every call that asks for a picture (the old form).
  bool everyPictureCall = false;
};

// Checks the scenario against the movie (every `until` names one of its
// labels), then plays it, writing transcript lines to out as they happen (or,
// with run.narrate, the account told from them after each command). Returns
// 0 when it ran to its end or the app ended, 1 after writing to err a message
// naming the line that failed (a label the movie lacks, before anything runs;
// an `until` that timed out, a WHERE naming no object on stage, an answer
// with no path, a game that stopped with an error).
int runScenario(const Scenario& scenario, const ScenarioRun& run, std::ostream& out,
                std::ostream& err);

}  // namespace kuis::sim
