// Fuzz target: the parser of kuis-sim scenarios.
//
// Any text is taken or refused with a ScenarioError naming one of its lines;
// a scenario taken keeps its lines in order, each with its own number, and
// all its setup commands before the launch.
#include <algorithm>
#include <string_view>
#include <variant>

#include "fuzz_target.h"
#include "sim/scenario_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using kuis::fuzz::check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  kuis::sim::Scenario scenario;
  try {
    scenario = kuis::sim::parseScenario(text);
  } catch (const kuis::sim::ScenarioError& e) {
    check(e.line() >= 1 && e.line() <= lines, "a refusal names a line of the text");
    check(*e.what() != '\0', "a refusal says what is wrong");
    return 0;
  }
  int previous = 0;
  bool launched = false;
  for (const kuis::sim::ScenarioLine& line : scenario.lines) {
    check(line.line > previous && line.line <= lines, "lines keep their numbers, in order");
    previous = line.line;
    const bool setup = kuis::sim::isSetupCommand(line.command);
    check(!(setup && launched), "setup commands come before the launch");
    if (!setup && !std::holds_alternative<kuis::sim::DrawCommand>(line.command)) launched = true;
  }
  return 0;
}
