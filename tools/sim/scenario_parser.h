// Parses the text of a kuis-sim scenario into its commands.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "sim/scenario.h"

namespace kuis::sim {

// A malformed scenario line: line() is its 1-based number, what() says what
// is wrong with it (without the line number).
class ScenarioError : public std::runtime_error {
 public:
  ScenarioError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// One command per line; blank lines and lines starting with '#' are skipped.
// Rejects unknown commands, wrong or extra arguments, bad numbers and texts,
// and setup commands that come after the app has launched. Throws
// ScenarioError for the first bad line.
Scenario parseScenario(std::string_view text);

}  // namespace kuis::sim
