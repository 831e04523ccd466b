// A frame of play on the screen: the desktop back end, its window's surface
// in the X server's shared memory (no GPU), in a 1080 x 1920 window on
// $DISPLAY (xvfb-run; skipped without one), shows a question while the ball
// moves a few pixels a frame, to places a finger gives (none the same). Each present returns once
// the X server has the frame's pixels (SDL waits for it), so the time per frame is the game's and
// the server's work together.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using namespace kuis;

void BM_PlayFramePresented(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no $DISPLAY: run it under xvfb-run");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ConsoleLog log(false);
  SdlBackendOptions options;
  options.moviePath = KUIS_DEFAULT_MOVIE;
  options.vsync = false;
  options.renderer = SdlBackendOptions::Renderer::Software;
  options.windowWidth = static_cast<int>(state.range(0));
  options.windowHeight = static_cast<int>(state.range(1));
  options.clock = [] { return 0.0; };
  options.log = &log;
  SdlBackend backend(std::move(options));
  backend.launch();
  // Question 1's frame, the game-over overlay hidden.
  backend.stage().gotoFrame(81, false);
  for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir", "mc_salah",
                           "mc_waktuhabis", "mc_rekorbaru"}) {
    if (StageObject* object = backend.stage().find(name)) object->setVisible(false);
  }
  backend.present();
  backend.present();
  StageObject& ball = backend.stage().object("bola");
  const double x = ball.x(), y = ball.y();
  int n = 0;
  for (auto _ : state) {
    ++n;
    ball.setPosition(x + std::fmod(n * std::numbers::pi, 48),
                     y - std::fmod(n * std::numbers::sqrt2, 32));
    backend.present();
  }
  const SDL_Surface* surface = SDL_GetWindowSurface(backend.window());
  state.SetLabel(std::to_string(surface->w) + "x" + std::to_string(surface->h) + " pixels");
}

BENCHMARK(BM_PlayFramePresented)
    ->Unit(benchmark::kMillisecond)
    ->Args({1080, 1920})
    ->Args({480, 800});

}  // namespace

BENCHMARK_MAIN();
