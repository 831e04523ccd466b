// The headless back end's own cost per event, with recording on and off: a
// frame tick of a playing movie whose every frame has an action that sets a
// text, and a countdown tick among frame ticks. The bot plays thousands of
// games a second on this back end, so recording off must cost next to nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/stage/movie_loader.h"

namespace {

// 240 frames, one text field over all of them.
std::shared_ptr<const kuis::Movie> movie() {
  static const auto shared = kuis::parseMovie(R"({
    "format": "kuis-movie", "version": 1,
    "stage": { "width": 100, "height": 100, "frameRate": 24, "frameCount": 240 },
    "placements": [ { "name": "t", "kind": "text", "frames": [1, 240], "depth": 1,
                      "bounds": [0, 0, 10, 10], "text": "0" } ]
  })",
                                              "bench.json", ".");
  return shared;
}

void BM_FrameTick(benchmark::State& state) {
  kuis::HeadlessOptions options;
  options.storageDir = std::filesystem::temp_directory_path();
  options.record = state.range(0) != 0;
  kuis::HeadlessBackend backend(movie(), options);
  kuis::StagePlayer& stage = backend.stage();
  for (int frame = 1; frame <= 240; ++frame) {
    stage.setFrameAction(frame, [&stage, frame] {
      stage.object("t").setText(frame % 2 ? "1" : "2");
      if (frame == 240) stage.gotoFrame(1, true);
    });
  }
  backend.launch();
  const double period = 1000.0 / 24;
  for (auto _ : state) {
    backend.advanceBy(period);
    // Keep the transcript from growing without end.
    if (backend.transcript().lines().size() > 10000) backend.transcript().clear();
  }
  state.SetLabel(options.record ? "recording" : "not recording");
}
BENCHMARK(BM_FrameTick)->Arg(0)->Arg(1);

void BM_TimerTickAmongFrames(benchmark::State& state) {
  kuis::HeadlessOptions options;
  options.storageDir = std::filesystem::temp_directory_path();
  options.record = false;
  kuis::HeadlessBackend backend(movie(), options);
  backend.launch();
  auto timer = backend.platform().timers.makeTimer(1000, 0);
  long ticks = 0;
  timer->addTickHandler("count", [&ticks] { ++ticks; });
  timer->start();
  for (auto _ : state) backend.advanceBy(1000);  // one timer tick and 24 frame ticks
  benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_TimerTickAmongFrames);

}  // namespace

BENCHMARK_MAIN();
