/*
 * Parses the argument list into an invocation, then hands it to the one mode that it selects.
 * Failures in parsing, loading the movie, preparing storage or playing bot games arrive as
 * exceptions and leave as a message on err plus an exit status. Results go to out, so they can be
 * piped apart from the messages.
 */
#include "sim/sim_main.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/stage/movie_loader.h"
#include "sim/bot.h"
#include "sim/command_line.h"
#include "sim/contract_check.h"
#include "sim/queries.h"
#include "sim/scenario_parser.h"
#include "sim/scenario_runner.h"
#include "sim/temp_directory.h"

namespace kuis::sim {
namespace {

// Covers more than bad arguments: an unreadable scenario, a movie that won't load and unusable
// storage return it too, while 1 means the work itself failed.
constexpr int kUsageStatus = 2;

// Empty input gives an empty string, not nullopt, so it still reaches the parser.
std::optional<std::string> readAll(std::istream& in) {
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

std::optional<std::string> readScenarioText(const std::string& name, std::istream& in) {
  if (name == "-") return readAll(in);
  std::ifstream stream(name, std::ios::binary);
  if (!stream) return std::nullopt;
  return readAll(stream);
}

// A null result has already been reported, so callers just return a status.
std::shared_ptr<const Movie> loadOrReport(const std::filesystem::path& path, std::ostream& err) {
  try {
    return loadMovie(path);
  } catch (const std::exception& e) {
    err << "kuis-sim: cannot load the movie: " << e.what() << '\n';
    return nullptr;
  }
}

int scenarioMode(const SimInvocation& inv, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string name = inv.scenario == "-" ? "<stdin>" : inv.scenario;
  const std::optional<std::string> text = readScenarioText(inv.scenario, in);
  if (!text) {
    err << "kuis-sim: cannot read the scenario " << name << '\n';
    return kUsageStatus;
  }
  Scenario scenario;
  try {
    scenario = parseScenario(*text);
  } catch (const ScenarioError& e) {
    err << "kuis-sim: " << name << ':' << e.line() << ": " << e.what() << '\n';
    return 1;
  }
  const auto movie = loadOrReport(inv.movie, err);
  if (!movie) return kUsageStatus;

  // Declared outside the try block so that the directory outlives runScenario and is removed on
  // return. It stays empty with --storage, which keeps the user's folder from being deleted.
  std::optional<TempDirectory> temp;
  // Filled by position, so the order must match the fields of ScenarioRun; storageDir is set
  // below.
  ScenarioRun run{movie, {}, name, inv.narrate, inv.everyPicture};
  try {
    if (inv.storage) {
      // The folder given is the user's: a mistyped one is an error, never made.
      std::error_code error;
      if (!std::filesystem::is_directory(*inv.storage, error)) {
        err << "kuis-sim: --storage " << inv.storage->string() << ": "
            << (std::filesystem::exists(*inv.storage, error) ? "not a directory"
                                                             : "no such directory")
            << '\n';
        return kUsageStatus;
      }
      run.storageDir = *inv.storage;
    } else {
      temp.emplace();
      run.storageDir = temp->path();
    }
  } catch (const std::exception& e) {
    err << "kuis-sim: storage: " << e.what() << '\n';
    return kUsageStatus;
  }
  const int status = runScenario(scenario, run, out, err);
  out.flush();
  return status;
}

int botMode(const SimInvocation& inv, std::ostream& out, std::ostream& err) {
  const auto movie = loadOrReport(inv.movie, err);
  if (!movie) return kUsageStatus;
  try {
    const auto start = std::chrono::steady_clock::now();
    const BotSummary summary = playBotGames(movie, inv.bot);
    // Taken before the summary is written, so the time covers only the playBotGames call, without
    // loading or output.
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    writeBotSummary(summary, out);
    if (inv.bench) {
      // The rate is cut to a whole number: 1000 games in 0.3 s print as 3333 games/s. It goes to
      // err so that --bench leaves the summary on out unchanged.
      err << "kuis-sim: " << summary.games << " games in " << elapsed.count()
          << " s: " << static_cast<long>(summary.games / elapsed.count()) << " games/s\n";
    }
  } catch (const std::exception& e) {
    err << "kuis-sim: the bot stopped: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

int checkMode(const SimInvocation& inv, std::ostream& out, std::ostream& err) {
  const auto movie = loadOrReport(inv.movie, err);
  if (!movie) return kUsageStatus;
  ContractSummary summary;
  const int breaches = checkContract(*movie, out, &summary);
  if (breaches != 0) {
    // Flushed first so that the details on out precede the total when both streams share a
    // terminal.
    out.flush();
    err << "kuis-sim: " << inv.movie.string() << " breaks the screen contract in " << breaches
        << (breaches == 1 ? " place\n" : " places\n");
    return 1;
  }
  out << inv.movie.string() << " keeps the screen contract: " << describeSummary(summary) << '\n';
  return 0;
}

}  // namespace

int runKuisSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const std::string& defaultMovie) {
  SimInvocation inv;
  try {
    inv = parseCommandLine(args, defaultMovie);
  } catch (const UsageError& e) {
    err << "kuis-sim: " << e.what() << "\nTry 'kuis-sim --help' for more.\n";
    return kUsageStatus;
  }
  switch (inv.mode) {
    case SimInvocation::Mode::Help:
      out << usageText();
      return 0;
    case SimInvocation::Mode::Check:
      return checkMode(inv, out, err);
    case SimInvocation::Mode::Bot:
      return botMode(inv, out, err);
    case SimInvocation::Mode::Queries:
      return answerQueries(in, out);
    case SimInvocation::Mode::Scenario:
      // Scenario mode leaves the switch for the final return, which also gives the function a
      // result on every path.
      break;
  }
  return scenarioMode(inv, in, out, err);
}

}  // namespace kuis::sim
