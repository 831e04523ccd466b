/*
 * Turns the program's arguments into a SimInvocation or throws UsageError at the first fault it
 * finds. One pass over the arguments stores values and notes which mode switches and bot options
 * appeared; the combinations are tested after that pass, so options may come in any order. Values
 * are taken through ArgReader and numbers through two strict readers that refuse trailing text and
 * values out of range. The order of the final tests decides which message a command line with
 * several faults gets.
 */
#include "sim/command_line.h"

#include <charconv>
#include <cmath>

#include "platform/headless/number_text.h"
#include "platform/stage/real_chars.h"

namespace kuis::sim {

// The defaults quoted here repeat those in BotSettings and the option names repeat those in
// parseCommandLine. Nothing ties them together, so a change there needs one here too.
std::string usageText() {
  return "usage: kuis-sim [--movie FILE] [--storage DIR] [--narrate] [--every-picture] SCENARIO\n"
         "       kuis-sim --bot GAMES [--movie FILE] [--seed S] [--accuracy P] [--reaction MS]\n"
         "                [--max-questions Q] [--bench] [--invariants]\n"
         "       kuis-sim --check [--movie FILE]\n"
         "       kuis-sim --queries\n"
         "\n"
         "SCENARIO is a file of commands, or - for standard input; the transcript goes to\n"
         "standard output. Exit status: 0 when the scenario ran to its end (or the app\n"
         "ended), 1 for a malformed line or a failed step (the message names the line),\n"
         "2 for bad usage or a movie that does not load.\n"
         "--movie FILE   the movie (default: the game's own, artwork/kuis.json)\n"
         "--storage DIR  the app's private directory (default: a fresh temporary one,\n"
         "               removed at the end); the scenario sets hasil.txt there at\n"
         "               launch: its file line writes it, without one it is removed\n"
         "--narrate      instead of the transcript, a short account for a person to read:\n"
         "               each question, the answer given, the points, game over\n"
         "--every-picture  a picture line at every call that asks an object for a\n"
         "               picture, also the one it shows already (by default only changes)\n"
         "--bot GAMES    play GAMES games with a simulated player and print a summary:\n"
         "  --seed S           random seed of the game and the player (default 1)\n"
         "  --accuracy P       chance of a right answer, 0 to 1 (default 0.9)\n"
         "  --reaction MS      typical reaction time in milliseconds (default 1200)\n"
         "  --max-questions Q  take the menu button after Q right answers (default 1000)\n"
         "  --bench            also print games per second to standard error\n"
         "  --invariants       check the game's invariants in every game; stop at the first break\n"
         "--check        check the movie against the game's screen contract: the frames,\n"
         "               labels, named objects, pictures, sounds and room for texts that\n"
         "               the game relies on, and a way for the ball to each target;\n"
         "               exit status 0 when it keeps it, 1 with one line per breach\n"
         "--queries      answer questions about the game, one JSON object a line on\n"
         "               standard input, each with one JSON line: {\"question\": N} (its\n"
         "               label, right target and interstitials) or {\"route\": {...}} (the\n"
         "               ball's way round the obstacles; tools/sim/queries.h)\n";
}

namespace {

// Holds a reference to the arguments and hands out references into them, so the vector must
// outlive the reader and stay unchanged.
class ArgReader {
 public:
  explicit ArgReader(const std::vector<std::string>& args) : args_(args) {}
  bool done() const { return next_ == args_.size(); }
  // Has no bounds check of its own: callers test done() first.
  const std::string& take() { return args_[next_++]; }
  // Takes the next argument as it stands, even one that begins with a dash. So "--accuracy -1"
  // reaches realNumber, which refuses it by its range.
  const std::string& value(const std::string& option) {
    if (done()) throw UsageError(option + " needs a value");
    return take();
  }

 private:
  const std::vector<std::string>& args_;
  std::size_t next_ = 0;
};

// from_chars skips no blanks and takes no plus sign, and it stops at the first character that does
// not fit. Comparing end with the end of the text therefore refuses "12x", while a number too
// large for T shows in ec. For an unsigned T a minus sign is refused as well.
template <typename T>
T wholeNumber(const std::string& option, const std::string& text, T min) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min) {
    throw UsageError(option + " " + text + ": expected a whole number of at least " +
                     std::to_string(min));
  }
  return value;
}

// The isfinite test refuses infinity and NaN, so an infinite max just means that there is no upper
// limit, and the message then leaves it out. With minExclusive the minimum itself is refused:
// "--reaction 0" fails, while "--accuracy 0" passes.
double realNumber(const std::string& option, const std::string& text, double min, double max,
                  bool minExclusive) {
  double value = 0;
  const auto [end, ec] = realFromChars(text.data(), text.data() + text.size(), value);
  const bool inRange = minExclusive ? value > min : value >= min;
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || !inRange || value > max) {
    throw UsageError(option + " " + text + ": expected a number " +
                     (minExclusive ? "above " : "from ") + numberText(min) +
                     (std::isinf(max) ? "" : " to " + numberText(max)));
  }
  return value;
}

}  // namespace

SimInvocation parseCommandLine(const std::vector<std::string>& args,
                               const std::filesystem::path& defaultMovie) {
  SimInvocation inv;
  inv.movie = defaultMovie;
  // movieGiven is needed because inv.movie holds the default from the start and cannot show
  // whether the option was used.
  bool check = false, bot = false, queries = false, movieGiven = false;
  // botOnly keeps the options in the order given, so that the message about a missing --bot can
  // name the first of them.
  std::vector<std::string> botOnly, positional;
  ArgReader in(args);
  while (!in.done()) {
    const std::string& arg = in.take();
    // Help wins over whatever follows it, since the rest is not read and no combination is tested.
    // A fault in an argument before it is still reported first.
    if (arg == "--help" || arg == "-h") {
      inv.mode = SimInvocation::Mode::Help;
      return inv;
    } else if (arg == "--movie") {
      inv.movie = in.value(arg);
      movieGiven = true;
    } else if (arg == "--storage") {
      inv.storage = in.value(arg);
    } else if (arg == "--narrate") {
      inv.narrate = true;
    } else if (arg == "--every-picture") {
      inv.everyPicture = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--queries") {
      queries = true;
    } else if (arg == "--bot") {
      bot = true;
      inv.bot.games = wholeNumber<long>(arg, in.value(arg), 1);
    } else if (arg == "--seed") {
      botOnly.push_back(arg);
      inv.bot.seed = wholeNumber<std::uint64_t>(arg, in.value(arg), 0);
    } else if (arg == "--accuracy") {
      botOnly.push_back(arg);
      inv.bot.accuracy = realNumber(arg, in.value(arg), 0, 1, false);
    } else if (arg == "--reaction") {
      botOnly.push_back(arg);
      inv.bot.reactionMs = realNumber(arg, in.value(arg), 0, HUGE_VAL, true);
    } else if (arg == "--max-questions") {
      botOnly.push_back(arg);
      inv.bot.maxQuestions = wholeNumber<long>(arg, in.value(arg), 0);
    } else if (arg == "--bench") {
      botOnly.push_back(arg);
      inv.bench = true;
    } else if (arg == "--invariants") {
      botOnly.push_back(arg);
      inv.bot.checkInvariants = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (check && bot) throw UsageError("--check and --bot do not go together");
  // Tested before the rule that bot options need --bot, so "--queries --seed 3" is told that
  // --queries stands alone.
  if (queries) {
    if (check || bot || inv.storage || inv.narrate || inv.everyPicture || !botOnly.empty() ||
        !positional.empty() || movieGiven) {
      throw UsageError("--queries takes no other option or argument");
    }
    inv.mode = SimInvocation::Mode::Queries;
    return inv;
  }
  // From here on botOnly can be non-empty only together with --bot.
  if (!bot && !botOnly.empty()) throw UsageError(botOnly.front() + " needs --bot");
  if ((check || bot) && inv.storage) throw UsageError("--storage is for scenarios only");
  if ((check || bot) && inv.narrate) throw UsageError("--narrate is for scenarios only");
  if ((check || bot) && inv.everyPicture) throw UsageError("--every-picture is for scenarios only");
  if (check || bot) {
    if (!positional.empty()) throw UsageError("unexpected argument " + positional.front());
    // Both switches together were refused above, so testing check alone tells the two modes apart.
    inv.mode = check ? SimInvocation::Mode::Check : SimInvocation::Mode::Bot;
    return inv;
  }
  if (positional.empty()) throw UsageError("missing SCENARIO (a file, or - for standard input)");
  // The first positional argument is the scenario, so the second is the one to complain about.
  if (positional.size() > 1) throw UsageError("unexpected argument " + positional[1]);
  inv.mode = SimInvocation::Mode::Scenario;
  inv.scenario = positional.front();
  return inv;
}

}  // namespace kuis::sim
