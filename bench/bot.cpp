// The bot's speed in games per second on one core, with the player of
// `kuis-sim --bot N --accuracy 0.9` (mean reaction 1.2 s, about ten questions a
// game): the target is at least 2,000. Each iteration is one whole game, from
// Play on the main menu back to the menu, in one long run of the app. Played
// on the game's artwork when it exists, and on the tests' contract movie.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "platform/stage/movie_loader.h"
#include "sim/bot.h"
#include "sim/temp_directory.h"
#ifdef KUIS_HAVE_CONTRACT_MOVIE
#include "support/contract_movie.h"
#endif

namespace {

void playGames(benchmark::State& state, const std::shared_ptr<const kuis::Movie>& movie) {
  kuis::sim::BotSettings settings;
  settings.accuracy = 0.9;
  kuis::sim::TempDirectory storage("kuis-bench-", kuis::sim::botStorageBase());
  kuis::sim::Bot bot(movie, settings, storage.path());
  kuis::sim::BotSummary summary;
  for (auto _ : state) benchmark::DoNotOptimize(bot.playGame(summary));
  state.counters["games/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["questions/game"] = summary.meanQuestions();
}

void BM_BotGamesArtwork(benchmark::State& state) {
  if (!std::filesystem::exists(KUIS_DEFAULT_MOVIE)) {
    state.SkipWithError("no artwork movie at " KUIS_DEFAULT_MOVIE);
    return;
  }
  static const auto movie = kuis::loadMovie(KUIS_DEFAULT_MOVIE);
  playGames(state, movie);
}
BENCHMARK(BM_BotGamesArtwork)->Unit(benchmark::kMicrosecond);

#ifdef KUIS_HAVE_CONTRACT_MOVIE
void BM_BotGamesContractMovie(benchmark::State& state) {
  static kuis::sim::TempDirectory dir("kuis-bench-movie-");
  static const auto movie = kuis::loadMovie(kuis::testing::writeContractMovie(dir.path()));
  playGames(state, movie);
}
BENCHMARK(BM_BotGamesContractMovie)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
