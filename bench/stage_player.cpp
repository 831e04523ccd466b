// The stage player's per-frame cost: one frame advance with 20 live objects
// and a per-frame listener (stopped with nothing due, and playing within the
// objects' runs), and a jump into a section that makes 15 fresh objects.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/stage/movie_loader.h"
#include "platform/stage/stage_player.h"

namespace {

using kuis::StagePlayer;

nlohmann::json placement(const std::string& name, int first, int last, int depth) {
  return {{"name", name},
          {"kind", "clip"},
          {"frames", {first, last}},
          {"depth", depth},
          {"x", depth * 10},
          {"y", 100},
          {"bounds", {-10, -10, 20, 20}},
          {"pictures", {"p"}},
          {"named", {{"hit", "q"}}}};
}

// 20 objects over the whole of a long timeline.
std::shared_ptr<const kuis::Movie> longRunMovie() {
  nlohmann::json movie = {
      {"format", "kuis-movie"},
      {"version", 1},
      {"stage", {{"width", 480}, {"height", 800}, {"frameRate", 24}, {"frameCount", 5000}}},
      {"pictures", {{"p", {{{"rect", {0, 0, 1, 1}}}}}, {"q", {{{"circle", {0, 0, 1}}}}}}}};
  for (int i = 0; i < 20; ++i) {
    movie["placements"].push_back(placement("o" + std::to_string(i), 1, 5000, i));
  }
  return kuis::parseMovie(movie.dump(), "bench.json", ".");
}

// Sections "b" (frames 11-20) and "c" (21-30) each hold 15 objects of their
// own; 5 more objects stay over the whole timeline.
std::shared_ptr<const kuis::Movie> sectionMovie() {
  nlohmann::json movie = {
      {"format", "kuis-movie"},
      {"version", 1},
      {"stage", {{"width", 480}, {"height", 800}, {"frameRate", 24}, {"frameCount", 30}}},
      {"sections",
       {{{"name", "b"}, {"first", 11}, {"last", 20}},
        {{"name", "c"}, {"first", 21}, {"last", 30}}}},
      {"labels",
       {{{"name", "go"}, {"frame", 11}, {"section", "b"}},
        {{"name", "go"}, {"frame", 21}, {"section", "c"}}}},
      {"pictures", {{"p", {{{"rect", {0, 0, 1, 1}}}}}, {"q", {{{"circle", {0, 0, 1}}}}}}}};
  for (int i = 0; i < 5; ++i) {
    movie["placements"].push_back(placement("keep" + std::to_string(i), 1, 30, i));
  }
  for (int i = 0; i < 15; ++i) {
    movie["placements"].push_back(placement("b" + std::to_string(i), 11, 20, 10 + i));
    movie["placements"].push_back(placement("c" + std::to_string(i), 21, 30, 10 + i));
  }
  return kuis::parseMovie(movie.dump(), "bench.json", ".");
}

void BM_AdvanceStoppedNothingDue(benchmark::State& state) {
  StagePlayer player(longRunMovie());
  int ticks = 0;
  player.addFrameTickListener("tick", [&ticks] { ++ticks; });
  player.start();
  player.stop();
  for (auto _ : state) {
    player.advanceFrame();
  }
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_AdvanceStoppedNothingDue);

void BM_AdvancePlayingWithinRun(benchmark::State& state) {
  StagePlayer player(longRunMovie());
  int ticks = 0;
  player.addFrameTickListener("tick", [&ticks] { ++ticks; });
  player.setFrameAction(2500, [] {});
  player.start();
  for (auto _ : state) {
    // The jump back stays inside every run, so it makes and removes nothing.
    if (player.currentFrame() == 5000) player.gotoFrame(1, true);
    player.advanceFrame();
  }
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_AdvancePlayingWithinRun);

void BM_JumpMakingFifteenObjects(benchmark::State& state) {
  StagePlayer player(sectionMovie());
  int ticks = 0;
  player.addFrameTickListener("tick", [&ticks] { ++ticks; });
  int actions = 0;
  player.setFrameAction(11, [&actions] { ++actions; });
  player.setFrameAction(21, [&actions] { ++actions; });
  player.start();
  bool toB = true;
  for (auto _ : state) {
    player.gotoAndStop("go", toB ? "b" : "c");
    toB = !toB;
  }
  if (player.find("b0") == nullptr && player.find("c0") == nullptr)
    state.SkipWithError("no objects");
  benchmark::DoNotOptimize(actions);
}
BENCHMARK(BM_JumpMakingFifteenObjects);

}  // namespace

BENCHMARK_MAIN();
