// Loading the game's movie, which the desktop game does on a worker thread
// before its first frame: the whole load from the file, the parse of text
// already in memory, and nlohmann's DOM parse alone for comparison. Freeing a
// movie is left out of the time: the game keeps it as long as it runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/stage/movie_loader.h"

namespace {

// The fastest repetition, steadier than the mean on a busy machine.
double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

std::string gameMovieText() {
  std::ifstream in(KUIS_DEFAULT_MOVIE, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void BM_LoadGameMovie(benchmark::State& state) {
  for (auto _ : state) {
    auto movie = kuis::loadMovie(KUIS_DEFAULT_MOVIE);
    benchmark::DoNotOptimize(movie);
    state.PauseTiming();
    movie.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadGameMovie)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

void BM_ParseGameMovie(benchmark::State& state) {
  const std::string text = gameMovieText();
  if (text.empty()) state.SkipWithError("cannot read " KUIS_DEFAULT_MOVIE);
  const std::string directory = std::filesystem::path(KUIS_DEFAULT_MOVIE).parent_path().string();
  for (auto _ : state) {
    auto movie = kuis::parseMovie(text, "kuis.json", directory);
    benchmark::DoNotOptimize(movie);
    state.PauseTiming();
    movie.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseGameMovie)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

// The floor that a reader over nlohmann's DOM cannot go below: the parse and
// the freeing of the DOM, as a load over it would do both.
void BM_JsonDomOfGameMovie(benchmark::State& state) {
  const std::string text = gameMovieText();
  for (auto _ : state) {
    auto root = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonDomOfGameMovie)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
