// A kuis-sim scenario: the commands of a scripted run, one per line.
//
// Setup commands (file, nofile, seed, loading, ads) configure the app before
// it launches; the app launches at the first command that is neither a setup
// command nor `draw`. Every command keeps the line it came from, for messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kuis::sim {

// A touch point: an object's name (the centre of its bounding box) or X,Y in
// stage coordinates.
struct Where {
  std::string name;  // empty for a point
  double x = 0, y = 0;
  bool isPoint() const { return name.empty(); }
};

// file TEXT (bytes set) / nofile (bytes empty): hasil.txt at launch.
struct FileCommand {
  std::optional<std::string> bytes;
};
struct SeedCommand {
  std::uint64_t seed = 1;
};
// The next draws of the random source; allowed at any point.
struct DrawCommand {
  std::vector<double> draws;
};
struct LoadingCommand {
  double total = 0, step = 0;
};
struct AdsCommand {
  enum class Mode { Unsupported, Ready, Never, Failing };
  Mode mode = Mode::Unsupported;
  double readyMs = 0;
};
struct WaitCommand {
  double ms = 0;
};
struct UntilCommand {
  std::string label;
  double maxMs = 60000;
};
// down / move / up WHERE.
struct TouchCommand {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Down;
  Where where;
};
struct DragCommand {
  std::vector<Where> through;
};
struct AnswerCommand {
  enum class Choice { Yes, No, Right, Wrong };
  Choice choice = Choice::Yes;
};
struct KeyCommand {
  int keyCode = 0;
};
struct PrintCommand {
  enum class What { Frame, Text, Visible, Picture, Pos, Bounds, File, Score, Sounds };
  What what = What::Frame;
  std::string name;  // for Text, Visible, Picture, Pos, Bounds
};

using Command =
    std::variant<FileCommand, SeedCommand, DrawCommand, LoadingCommand, AdsCommand, WaitCommand,
                 UntilCommand, TouchCommand, DragCommand, AnswerCommand, KeyCommand, PrintCommand>;

// True for the commands that only configure the app before its launch.
bool isSetupCommand(const Command& command);

struct ScenarioLine {
  int line = 0;  // 1-based line number in the scenario text
  Command command;
};

struct Scenario {
  std::vector<ScenarioLine> lines;
};

}  // namespace kuis::sim
