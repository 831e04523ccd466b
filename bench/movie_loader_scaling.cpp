// How the movie loader's time grows with a movie's size, on generated movies
// of 10,000 and 100,000 of one thing: sections, labels spread over sections,
// and placements that share one name. A loader that looks names up in hash
// maps grows about linearly: ten times the input takes about ten times as
// long (at most about 12 times). The ratio of each pair closes the output.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/stage/movie_loader.h"

namespace {

std::string header(long frames) {
  return R"({"format":"kuis-movie","version":1,"stage":{"width":480,"height":800,)"
         R"("frameRate":24,"frameCount":)" +
         std::to_string(frames) + "}";
}

// n sections of one frame each.
std::string sectionsMovie(long n) {
  std::string json = header(n) + R"(,"sections":[)";
  for (long i = 0; i < n; ++i) {
    if (i > 0) json += ',';
    json += R"({"name":"s)" + std::to_string(i) + R"(","first":)" + std::to_string(i + 1) +
            R"(,"last":)" + std::to_string(i + 1) + "}";
  }
  return json + "]}";
}

// n labels, one on each frame, over n / 10 sections of ten frames; every
// label also names its section, as the game's movie does.
std::string labelsMovie(long n) {
  const long sections = std::max(1L, n / 10);
  std::string json = header(n) + R"(,"sections":[)";
  for (long s = 0; s < sections; ++s) {
    if (s > 0) json += ',';
    const long last = s + 1 == sections ? n : (s + 1) * 10;
    json += R"({"name":"s)" + std::to_string(s) + R"(","first":)" + std::to_string(s * 10 + 1) +
            R"(,"last":)" + std::to_string(last) + "}";
  }
  json += R"(],"labels":[)";
  for (long i = 0; i < n; ++i) {
    if (i > 0) json += ',';
    const long section = std::min(i / 10, sections - 1);
    json += R"({"name":"l)" + std::to_string(i) + R"(","frame":)" + std::to_string(i + 1) +
            R"(,"section":"s)" + std::to_string(section) + R"("})";
  }
  return json + "]}";
}

// n placements of one name, each on a frame of its own.
std::string sharedNameMovie(long n) {
  std::string json = header(n) + R"(,"pictures":{"p":[{"rect":[0,0,1,1]}]},"placements":[)";
  for (long i = 0; i < n; ++i) {
    if (i > 0) json += ',';
    json += R"({"name":"bola","kind":"clip","frames":[)" + std::to_string(i + 1) + "," +
            std::to_string(i + 1) + R"(],"pictures":["p"]})";
  }
  return json + "]}";
}

void load(benchmark::State& state, std::string (*make)(long)) {
  const std::string json = make(state.range(0));
  for (auto _ : state) {
    auto movie = kuis::parseMovie(json, "generated.json", ".");
    benchmark::DoNotOptimize(movie);
    state.PauseTiming();
    movie.reset();
    state.ResumeTiming();
  }
}

void BM_Sections(benchmark::State& state) {
  load(state, sectionsMovie);
}
void BM_LabelsAcrossSections(benchmark::State& state) {
  load(state, labelsMovie);
}
void BM_PlacementsSharingAName(benchmark::State& state) {
  load(state, sharedNameMovie);
}

double fastest(const std::vector<double>& times) {
  return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_Sections)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_LabelsAcrossSections)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);
BENCHMARK(BM_PlacementsSharingAName)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// The console's report, then the ratio of the fastest 100k time to the
// fastest 10k time of each family.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "min") continue;
      const std::string name = run.run_name.function_name;
      times_[name][run.run_name.args] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, byArg] : times_) {
      auto small = byArg.find("10000"), large = byArg.find("100000");
      if (small == byArg.end() || large == byArg.end() || small->second <= 0) continue;
      std::printf("%-28s 10k %8.2f ms  100k %8.2f ms  ratio %5.1f\n", name.c_str(), small->second,
                  large->second, large->second / small->second);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
