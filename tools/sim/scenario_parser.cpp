/*
 * Turns scenario text into a list of typed commands, stopping at the first bad line. parseScenario
 * cuts the text into lines, tokenize splits each into words and quoted texts, and parseCommand
 * chooses the command by its first word and pulls the values through Arguments, which does most of
 * the checking. Helpers throw LineError without a line number, and parseScenario rethrows it as
 * ScenarioError with the number added. The rule that setup comes before launch spans lines, so
 * parseScenario checks it itself.
 */
#include "sim/scenario_parser.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/interfaces/lifecycle.h"
#include "platform/stage/real_chars.h"
#include "sim/quoted_text.h"

namespace kuis::sim {

// nofile counts too, since it is a FileCommand without bytes. DrawCommand is left out because
// draws are allowed before and after launch; callers that decide when the app launches must test
// for it separately.
bool isSetupCommand(const Command& command) {
  return std::holds_alternative<FileCommand>(command) ||
         std::holds_alternative<SeedCommand>(command) ||
         std::holds_alternative<LoadingCommand>(command) ||
         std::holds_alternative<AdsCommand>(command);
}

namespace {

// The limit is spelled out again as 86400000 in the message of duration(), so change both
// together.
constexpr double kLongestDurationMs = 24.0 * 60 * 60 * 1000;
// Also repeated as a literal in the message of where().
constexpr double kFarthestPoint = 100000;

// The quoted flag keeps a text apart from a bare word with the same characters, so "back" in
// quotes is not taken for the key name back.
struct Token {
  std::string text;
  bool quoted = false;
};

// Thrown inside one line; the caller adds the line number.
struct LineError {
  std::string message;
};

// Splits on spaces and tabs. A quote opens a text only at the start of a token: file "a b" gives
// the word file and the text a b, while x"y stays one word.
std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return tokens;
    if (line[i] == '"') {
      try {
        // readQuotedText moves i past the closing quote, so the loop can go on from there.
        tokens.push_back({readQuotedText(line, i), true});
      } catch (const QuotedTextError& e) {
        throw LineError{e.what()};
      }
      // Without this check, "a"b would pass as two separate arguments.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        throw LineError{"unexpected characters after the closing quote at column " +
                        std::to_string(i + 1)};
      }
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tokens.push_back({std::string(line.substr(start, i - start)), false});
  }
}

// The arguments of one command, read in order.
class Arguments {
 public:
  Arguments(std::string command, std::vector<Token> tokens)
      : command_(std::move(command)), tokens_(std::move(tokens)) {}

  bool done() const { return next_ == tokens_.size(); }
  std::size_t left() const { return tokens_.size() - next_; }

  // The reference points into tokens_, which does not change after construction, so it stays valid
  // while later arguments are read; parseCommand relies on this for the ads mode.
  const std::string& word(const char* what) {
    const Token& token = take(what);
    if (token.quoted) fail(std::string("expected ") + what + ", not a quoted text");
    return token.text;
  }
  std::string text(const char* what) {
    const Token& token = take(what);
    if (!token.quoted) fail(std::string("expected ") + what + " in double quotes");
    return token.text;
  }
  // A number; `written`, when given, receives it as the line wrote it.
  double number(const char* what, std::string* written = nullptr) {
    const std::string& w = word(what);
    double value = 0;
    if (!parseNumber(w, value)) fail(std::string(what) + " \"" + w + "\" is not a number");
    if (written != nullptr) *written = w;
    return value;
  }
  // A span of virtual time. Capped, because the clock only moves by
  // delivering frame ticks: a day of them takes a second or two of real time.
  double duration(const char* what) {
    const double value = nonNegative(what);
    if (value > kLongestDurationMs) {
      fail(std::string(what) + " must be at most 86400000 (a day of virtual time)");
    }
    return value;
  }
  double nonNegative(const char* what) {
    const double value = number(what);
    if (value < 0) fail(std::string(what) + " must not be negative");
    return value;
  }
  // A word with a comma is read as a point, so an object whose name has a comma cannot be given
  // here. Bare words are never empty, so a named Where is never mistaken for a point, which is
  // marked by an empty name.
  Where where() {
    const std::string& w = word("WHERE (an object's name or X,Y)");
    const auto comma = w.find(',');
    if (comma == std::string::npos) return Where{w, 0, 0};
    Where point;
    if (!parseNumber(w.substr(0, comma), point.x) || !parseNumber(w.substr(comma + 1), point.y)) {
      fail("point \"" + w + "\" is not X,Y in stage coordinates");
    }
    // Far beyond any stage, and near enough that a drag there takes few steps.
    if (std::abs(point.x) > kFarthestPoint || std::abs(point.y) > kFarthestPoint) {
      fail("point \"" + w + "\" lies beyond -100000 to 100000");
    }
    return point;
  }
  // Called last by the commands with a fixed set of arguments. draw and drag read until done()
  // instead, so nothing can be left over there.
  void end() {
    if (!done()) fail("too many arguments (from \"" + tokens_[next_].text + "\")");
  }
  // Declared noreturn so that callers can use a value after its check without another branch, and
  // printWhat can end on this call.
  [[noreturn]] void fail(const std::string& message) const {
    throw LineError{command_ + ": " + message};
  }

  // The whole text must be used up, so 12ms is not a number, and infinities and NaN are refused,
  // which lets the range checks compare plainly.
  static bool parseNumber(std::string_view s, double& value) {
    if (s.empty()) return false;
    const auto [end, ec] = realFromChars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
  }

 private:
  const Token& take(const char* what) {
    if (done()) fail(std::string("missing ") + what);
    return tokens_[next_++];
  }

  std::string command_;
  std::vector<Token> tokens_;
  // Index of the next unread token; only take() advances it, and never beyond tokens_.size().
  std::size_t next_ = 0;
};

// Parsed directly as a 64-bit integer, because a double would lose digits above 2^53. A minus
// sign, trailing characters or a value too large are all refused.
std::uint64_t parseSeed(Arguments& args) {
  const std::string& w = args.word("N");
  std::uint64_t seed = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), seed);
  if (w.empty() || ec != std::errc() || end != w.data() + w.size()) {
    args.fail("N \"" + w + "\" is not a whole number from 0 to 18446744073709551615");
  }
  return seed;
}

// needsName is set from the matched row and tells parseCommand whether a NAME must follow. A new
// kind of print needs a row here and its word in the message below.
PrintCommand::What printWhat(Arguments& args, bool& needsName) {
  using What = PrintCommand::What;
  static const struct {
    const char* word;
    What what;
    bool named;
  } kinds[] = {{"frame", What::Frame, false},    {"text", What::Text, true},
               {"visible", What::Visible, true}, {"picture", What::Picture, true},
               {"pos", What::Pos, true},         {"bounds", What::Bounds, true},
               {"file", What::File, false},      {"score", What::Score, false},
               {"sounds", What::Sounds, false}};
  const std::string& w = args.word("what to print");
  for (const auto& kind : kinds) {
    if (w == kind.word) {
      needsName = kind.named;
      return kind.what;
    }
  }
  args.fail("unknown \"" + w +
            "\"; expected frame, text, visible, picture, pos, bounds, file, score or sounds");
}

Command parseCommand(const std::string& name, Arguments& args) {
  if (name == "file") {
    FileCommand c{args.text("TEXT")};
    args.end();
    return c;
  }
  if (name == "nofile") {
    args.end();
    return FileCommand{};
  }
  if (name == "seed") {
    SeedCommand c{parseSeed(args)};
    args.end();
    return c;
  }
  if (name == "draw") {
    DrawCommand c;
    if (args.done()) args.fail("missing U (one or more draws, each 0 <= U < 1)");
    while (!args.done()) {
      std::string written;
      const double u = args.number("U", &written);
      // With draw 0.5 1 the first value is accepted and the second refused, since the upper bound
      // is exclusive. The message shows the number as the line wrote it.
      if (!(u >= 0 && u < 1)) args.fail("U " + written + " is not in [0, 1)");
      c.draws.push_back(u);
    }
    return c;
  }
  if (name == "loading") {
    LoadingCommand c;
    c.total = args.number("TOTAL");
    if (!(c.total > 0)) args.fail("TOTAL must be more than 0 bytes");
    c.step = args.nonNegative("STEP");
    args.end();
    return c;
  }
  if (name == "ads") {
    AdsCommand c;
    const std::string& mode = args.word("unsupported, ready MS, never or failing");
    if (mode == "unsupported") {
      c.mode = AdsCommand::Mode::Unsupported;
    } else if (mode == "ready") {
      c.mode = AdsCommand::Mode::Ready;
      c.readyMs = args.duration("MS");
    } else if (mode == "never") {
      c.mode = AdsCommand::Mode::Never;
    } else if (mode == "failing") {
      c.mode = AdsCommand::Mode::Failing;
    } else {
      args.fail("unknown mode \"" + mode + "\"; expected unsupported, ready MS, never or failing");
    }
    args.end();
    return c;
  }
  if (name == "wait") {
    WaitCommand c{args.duration("MS")};
    args.end();
    return c;
  }
  if (name == "until") {
    UntilCommand c;
    c.label = args.word("LABEL");
    // Without MS, the default of 60000 in UntilCommand stands.
    if (!args.done()) c.maxMs = args.duration("MS");
    args.end();
    return c;
  }
  if (name == "down" || name == "move" || name == "up") {
    TouchCommand c;
    c.phase = name == "down"   ? TouchCommand::Phase::Down
              : name == "move" ? TouchCommand::Phase::Move
                               : TouchCommand::Phase::Up;
    c.where = args.where();
    args.end();
    return c;
  }
  if (name == "drag") {
    DragCommand c;
    // The runner takes the first point as the start of a drag with no earlier touch, so an empty
    // list must not get past here.
    if (args.done()) args.fail("missing WHERE (one or more)");
    while (!args.done()) c.through.push_back(args.where());
    return c;
  }
  if (name == "answer") {
    AnswerCommand c;
    const std::string& w = args.word("yes, no, right or wrong");
    if (w == "yes") {
      c.choice = AnswerCommand::Choice::Yes;
    } else if (w == "no") {
      c.choice = AnswerCommand::Choice::No;
    } else if (w == "right") {
      c.choice = AnswerCommand::Choice::Right;
    } else if (w == "wrong") {
      c.choice = AnswerCommand::Choice::Wrong;
    } else {
      args.fail("unknown \"" + w + "\"; expected yes, no, right or wrong");
    }
    args.end();
    return c;
  }
  if (name == "key") {
    KeyCommand c;
    const std::string& w = args.word("back or a key code");
    if (w == "back") {
      c.keyCode = kKeyBack;
    } else {
      // Decimal only, and the whole word must be used; from_chars also accepts a leading minus.
      const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), c.keyCode);
      if (w.empty() || ec != std::errc() || end != w.data() + w.size()) {
        args.fail("\"" + w + "\" is neither back nor a key code");
      }
    }
    args.end();
    return c;
  }
  if (name == "print") {
    PrintCommand c;
    bool needsName = false;
    c.what = printWhat(args, needsName);
    if (needsName) c.name = args.word("NAME");
    args.end();
    return c;
  }
  throw LineError{"unknown command \"" + name + "\""};
}

}  // namespace

Scenario parseScenario(std::string_view text) {
  Scenario scenario;
  int lineNumber = 0;
  // Stays 0 until the first command that launches the app, then keeps that line's number for the
  // check and its message.
  int launchLine = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this goes one past the end of the text, which ends the
    // loop.
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(" \t");
    // Skipping blank lines here also guarantees that tokenize returns at least one token, which
    // tokens[0] below needs. Skipped lines are still counted, so numbers match the text.
    if (first == std::string_view::npos || line[first] == '#') continue;
    try {
      std::vector<Token> tokens = tokenize(line);
      if (tokens[0].quoted) throw LineError{"a line starts with a command, not a quoted text"};
      const std::string name = tokens[0].text;
      tokens.erase(tokens.begin());
      Arguments args(name, std::move(tokens));
      Command command = parseCommand(name, args);
      if (isSetupCommand(command) && launchLine != 0) {
        throw LineError{name + ": setup commands come before the app launches (at line " +
                        std::to_string(launchLine) + ")"};
      }
      if (!isSetupCommand(command) && !std::holds_alternative<DrawCommand>(command) &&
          launchLine == 0) {
        launchLine = lineNumber;
      }
      scenario.lines.push_back({lineNumber, std::move(command)});
    } catch (const LineError& e) {
      throw ScenarioError(lineNumber, e.message);
    }
  }
  return scenario;
}

}  // namespace kuis::sim
