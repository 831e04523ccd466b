// kuis-sim: plays scenarios and bot games on the real game logic, headless,
// and checks movies against the screen contract. See usageText().
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/stage/movie_loader.h"
#include "sim/bot.h"
#include "sim/command_line.h"
#include "sim/contract_check.h"
#include "sim/scenario_parser.h"
#include "sim/scenario_runner.h"
#include "sim/temp_directory.h"

namespace {

using kuis::sim::SimInvocation;

constexpr int kUsageStatus = 2;

std::optional<std::string> readScenarioText(const std::string& name) {
  if (name == "-") {
    return std::string((std::istreambuf_iterator<char>(std::cin)),
                       std::istreambuf_iterator<char>());
  }
  std::ifstream stream(name, std::ios::binary);
  if (!stream) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

std::shared_ptr<const kuis::Movie> loadOrReport(const std::filesystem::path& path) {
  try {
    return kuis::loadMovie(path);
  } catch (const std::exception& e) {
    std::cerr << "kuis-sim: cannot load the movie: " << e.what() << '\n';
    return nullptr;
  }
}

int runScenarioMode(const SimInvocation& inv) {
  const std::optional<std::string> text = readScenarioText(inv.scenario);
  const std::string name = inv.scenario == "-" ? "<stdin>" : inv.scenario;
  if (!text) {
    std::cerr << "kuis-sim: cannot read the scenario " << name << '\n';
    return kUsageStatus;
  }
  kuis::sim::Scenario scenario;
  try {
    scenario = kuis::sim::parseScenario(*text);
  } catch (const kuis::sim::ScenarioError& e) {
    std::cerr << "kuis-sim: " << name << ':' << e.line() << ": " << e.what() << '\n';
    return 1;
  }
  const auto movie = loadOrReport(inv.movie);
  if (!movie) return kUsageStatus;

  std::optional<kuis::sim::TempDirectory> temp;
  kuis::sim::ScenarioRun run{movie, {}, name};
  try {
    if (inv.storage) {
      std::filesystem::create_directories(*inv.storage);
      run.storageDir = *inv.storage;
    } else {
      temp.emplace();
      run.storageDir = temp->path();
    }
  } catch (const std::exception& e) {
    std::cerr << "kuis-sim: storage: " << e.what() << '\n';
    return kUsageStatus;
  }
  const int status = kuis::sim::runScenario(scenario, run, std::cout, std::cerr);
  std::cout.flush();
  return status;
}

int runBotMode(const SimInvocation& inv) {
  const auto movie = loadOrReport(inv.movie);
  if (!movie) return kUsageStatus;
  try {
    const auto start = std::chrono::steady_clock::now();
    const kuis::sim::BotSummary summary = kuis::sim::playBotGames(movie, inv.bot);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    kuis::sim::writeBotSummary(summary, std::cout);
    if (inv.bench) {
      std::cerr << "kuis-sim: " << summary.games << " games in " << elapsed.count() << " s, "
                << static_cast<long>(summary.games / elapsed.count()) << " games/s\n";
    }
  } catch (const std::exception& e) {
    std::cerr << "kuis-sim: the bot stopped: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  SimInvocation inv;
  try {
    inv = kuis::sim::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                      KUIS_DEFAULT_MOVIE);
  } catch (const kuis::sim::UsageError& e) {
    std::cerr << "kuis-sim: " << e.what() << "\n" << kuis::sim::usageText();
    return kUsageStatus;
  }
  switch (inv.mode) {
    case SimInvocation::Mode::Help:
      std::cout << kuis::sim::usageText();
      return 0;
    case SimInvocation::Mode::Check:
      return kuis::sim::checkContract(inv.movie, std::cout) == 0 ? 0 : 1;
    case SimInvocation::Mode::Bot:
      return runBotMode(inv);
    case SimInvocation::Mode::Scenario:
      break;
  }
  return runScenarioMode(inv);
}
