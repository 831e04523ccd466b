// The command line of kuis-sim.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/bot_settings.h"

namespace kuis::sim {

// Bad usage: an unknown option, a missing or malformed value, options that do
// not go together. Reported in one line, with a pointer to --help, and exit
// status 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SimInvocation {
  enum class Mode { Scenario, Bot, Check, Queries, Help };
  Mode mode = Mode::Scenario;
  std::filesystem::path movie;                   // --movie, else the default movie
  std::optional<std::filesystem::path> storage;  // --storage (scenarios only)
  std::string scenario;                          // a file, or "-" for standard input
  bool narrate = false;                          // --narrate: an account instead of the transcript
  bool everyPicture = false;                     // --every-picture: the old picture lines
  BotSettings bot;                               // --bot and its options
  bool bench = false;                            // --bench: report games per second
};

// Parses the arguments after the program name. defaultMovie fills `movie`
// when --movie is not given. Throws UsageError.
SimInvocation parseCommandLine(const std::vector<std::string>& args,
                               const std::filesystem::path& defaultMovie);

// The usage text, ending in a newline.
std::string usageText();

}  // namespace kuis::sim
