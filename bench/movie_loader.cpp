// Loading the game's movie, which the desktop game does on a worker thread
// before its first frame: the whole load from the file, the parse of text
// already in memory, and nlohmann's DOM parse alone for comparison.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/stage/movie_loader.h"

namespace {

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
  }
}
BENCHMARK(BM_LoadGameMovie)->Unit(benchmark::kMillisecond);

void BM_ParseGameMovie(benchmark::State& state) {
  const std::string text = gameMovieText();
  if (text.empty()) state.SkipWithError("cannot read " KUIS_DEFAULT_MOVIE);
  const std::string directory = std::filesystem::path(KUIS_DEFAULT_MOVIE).parent_path().string();
  for (auto _ : state) {
    auto movie = kuis::parseMovie(text, "kuis.json", directory);
    benchmark::DoNotOptimize(movie);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseGameMovie)->Unit(benchmark::kMillisecond);

// The floor that a reader over nlohmann's DOM cannot go below.
void BM_JsonDomOfGameMovie(benchmark::State& state) {
  const std::string text = gameMovieText();
  for (auto _ : state) {
    auto root = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_JsonDomOfGameMovie)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
