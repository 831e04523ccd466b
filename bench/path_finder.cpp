// findBallPath on question-sized layouts: the bot asks for one path per question.
#include <benchmark/benchmark.h>

#include "sim/path_finder.h"

namespace {

kuis::sim::BallPathQuery questionLayout() {
  kuis::sim::BallPathQuery q;
  q.stage = {0, 0, 480, 800};
  q.ballBounds = {-32, -32, 64, 64};
  q.start = {240, 700};
  q.goal = {100, 430};
  q.clearance = 12;
  // Two obstacles in the way and the other target.
  q.obstacles = {{60, 540, 200, 40}, {230, 470, 200, 40}, {320, 390, 120, 80}};
  return q;
}

void BM_FindBallPathAroundTwoObstacles(benchmark::State& state) {
  const auto q = questionLayout();
  for (auto _ : state) benchmark::DoNotOptimize(kuis::sim::findBallPath(q));
}
BENCHMARK(BM_FindBallPathAroundTwoObstacles);

void BM_FindBallPathDirect(benchmark::State& state) {
  auto q = questionLayout();
  q.obstacles = {{380, 100, 60, 60}, {20, 100, 60, 60}, {320, 390, 120, 80}};
  for (auto _ : state) benchmark::DoNotOptimize(kuis::sim::findBallPath(q));
}
BENCHMARK(BM_FindBallPathDirect);

}  // namespace

BENCHMARK_MAIN();
