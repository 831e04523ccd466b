// CPU while resting: kuis on its menu for 10 s (after the intro), beside a
// blank LOVE window showing its static scene for 10 s, as a share of one
// core. Target for kuis: under 1 %. Needs a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <thread>

#include "desktop_process.h"

namespace {

using namespace kuis::bench;

void restingCpu(benchmark::State& state, const std::vector<std::string>& command, double settleMs) {
  if (!haveDisplay()) return state.SkipWithError("no display: run under xvfb-run");
  if (command.empty()) return state.SkipWithError("program not found");
  for (auto _ : state) {
    Child child(command);
    if (!child.waitForLine("first frame presented", 20000)) {
      return state.SkipWithError("no first frame within 20 s");
    }
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(settleMs));
    const double before = child.cpuSeconds();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double share = (child.cpuSeconds() - before) / (msSince(start) / 1000.0);
    state.counters["cpu_percent_of_a_core"] = share * 100;
    state.counters["peak_rss_mb"] = child.peakRssMb();
  }
}

// The intro runs 74 frames (about 3 s at the movie's 24 frames a second)
// before the menu; 5 s is past it.
void BM_KuisRestingOnTheMenu(benchmark::State& state) {
  restingCpu(state, kuisCommand(), 5000);
}
void BM_LoveBlankWindowResting(benchmark::State& state) {
  restingCpu(state, loveCommand(), 1000);
}

BENCHMARK(BM_KuisRestingOnTheMenu)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LoveBlankWindowResting)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
