// Cold start: from launching the program to its first presented frame, for
// kuis and, beside it in the same run, a blank LOVE window. Target for kuis:
// at most 50 ms. Needs a display (xvfb-run); see scripts/bench-desktop.sh.
#include <benchmark/benchmark.h>

#include "desktop_process.h"

namespace {

using namespace kuis::bench;

void coldStart(benchmark::State& state, const std::vector<std::string>& command) {
  if (!haveDisplay()) return state.SkipWithError("no display: run under xvfb-run");
  if (command.empty()) return state.SkipWithError("program not found");
  for (auto _ : state) {
    const auto start = Clock::now();
    Child child(command);
    if (!child.waitForLine("first frame presented", 20000)) {
      return state.SkipWithError("no first frame within 20 s");
    }
    state.SetIterationTime(msSince(start) / 1000.0);
  }
}

void BM_KuisColdStartToFirstFrame(benchmark::State& state) {
  coldStart(state, kuisCommand());
}
void BM_LoveBlankWindowColdStartToFirstFrame(benchmark::State& state) {
  coldStart(state, loveCommand());
}

// One launch per repetition: a launch now and then meets a busy machine, so
// the median of 15 says more than their mean (both are reported, with the
// spread).
BENCHMARK(BM_KuisColdStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LoveBlankWindowColdStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
