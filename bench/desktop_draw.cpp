// Drawing one question frame of the game's movie at 1080 x 1920 pixels into
// a window, as the desktop draws it: by cairo through the compositor into the
// window's own surface, the rectangles drawn shown on the screen. A whole
// frame (as after an expose), a frame of play where only the dragged ball
// moved, the arrival on each of the 81 questions; beside them what the
// machine's memory allows, one frame's pixels copied. Targets: a whole frame
// under 4 ms, a ball-moved frame well under 1 ms. The window is on $DISPLAY
// if set, else SDL's offscreen driver. SDL puts the window's surface in the
// window system's shared memory, or with SDL_FRAMEBUFFER_ACCELERATION=1 in a
// texture of its render API (the label says which).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_window_painter.h"
#include "platform/stage/movie_loader.h"

namespace {

using namespace kuis;

struct Scene {
  Scene(int width, int height, bool keepPictures)
      : kWidth(width), kHeight(height), kKeepPictures(keepPictures) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // As the game does without a GPU (the variable of the same name wins).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    painter = std::make_unique<SdlWindowPainter>(
        window, log, keepPictures ? std::size_t{24} << 20 : std::size_t{0});
    const char* gpu = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    name = std::string(SDL_GetCurrentVideoDriver()) +
           (gpu != nullptr && gpu[0] == '1' ? ", surface in a texture" : ", surface in memory") +
           (keepPictures ? ", pictures kept as pixels" : ", shapes only");
    movie = loadMovie(KUIS_DEFAULT_MOVIE);
    stage = std::make_unique<StagePlayer>(movie);
    showQuestion(1);
  }
  ~Scene() {
    painter.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // Question n's frame as the game shows it: the game-over overlay hidden.
  void showQuestion(int n) {
    stage->gotoFrame(66 + 15 * n, false);
    for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir", "mc_salah",
                             "mc_waktuhabis", "mc_rekorbaru"}) {
      if (StageObject* object = stage->find(name)) object->setVisible(false);
    }
  }
  void draw() { painter->present(*stage, AdLayerState{}); }
  // The share of the window the last frame drew.
  double drawnShare() const {
    double area = 0;
    for (const Rect& r : painter->lastRepaint()) area += r.w * r.h;
    return area / (static_cast<double>(kWidth) * kHeight);
  }

  const int kWidth, kHeight;
  const bool kKeepPictures;
  ConsoleLog log{false};
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlWindowPainter> painter;
  std::string name;
  std::shared_ptr<const Movie> movie;
  std::unique_ptr<StagePlayer> stage;
};

// One scene at a time: SDL has one video subsystem.
Scene& scene(const benchmark::State& state) {
  static std::unique_ptr<Scene> s;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool keep = state.range(2) != 0;
  if (!s || s->kWidth != w || s->kHeight != h || s->kKeepPictures != keep) {
    s.reset();
    s = std::make_unique<Scene>(w, h, keep);
  }
  return *s;
}

// The whole frame drawn again, as after an expose.
void BM_QuestionFrameWhole(benchmark::State& state) {
  Scene& s = scene(state);
  s.showQuestion(1);
  s.draw();
  for (auto _ : state) {
    s.painter->invalidate();
    s.draw();
  }
  state.SetLabel(s.name);
}

// A frame of play where only the dragged ball moved, a few units a frame, to
// places a finger gives: fractions of a unit, none the same.
void BM_QuestionFrameBallMoved(benchmark::State& state) {
  Scene& s = scene(state);
  s.showQuestion(1);
  StageObject& ball = s.stage->object("bola");
  const double x = ball.x(), y = ball.y();
  s.draw();
  int n = 0;
  double share = 0;
  for (auto _ : state) {
    ++n;
    ball.setPosition(x + std::fmod(n * std::numbers::pi, 48),
                     y - std::fmod(n * std::numbers::sqrt2, 32));
    s.draw();
    share += s.drawnShare();
  }
  ball.setPosition(x, y);
  state.counters["drawn_share"] = share / std::max(1, n);
  state.SetLabel(s.name);
}

// The arrival on a new question: every question's frame in turn.
void BM_QuestionFrameArrival(benchmark::State& state) {
  Scene& s = scene(state);
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.showQuestion(n % 81 + 1);
    ++n;
    state.ResumeTiming();
    s.draw();
  }
  state.SetLabel(s.name);
}

// What the machine's memory allows: copying one frame's pixels, the least
// that drawing a full frame on the CPU costs.
void BM_CopyOneFrameOfPixels(benchmark::State& state) {
  const std::size_t pixels = static_cast<std::size_t>(state.range(0) * state.range(1));
  std::vector<std::uint32_t> from(pixels, 1), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// The phone-sized frame of the target and the desktop window's own size,
// with the pictures kept as pixels as the game draws, and from their shapes
// alone (the third argument 0) to show what keeping them saves.
#define KUIS_SIZES \
  ->Args({1080, 1920, 1})->Args({480, 800, 1})->Args({1080, 1920, 0})->Args({480, 800, 0})
BENCHMARK(BM_QuestionFrameWhole)->Unit(benchmark::kMillisecond) KUIS_SIZES;
BENCHMARK(BM_QuestionFrameBallMoved)->Unit(benchmark::kMillisecond) KUIS_SIZES;
BENCHMARK(BM_QuestionFrameArrival)->Unit(benchmark::kMillisecond)->Iterations(81) KUIS_SIZES;
BENCHMARK(BM_CopyOneFrameOfPixels)
    ->Unit(benchmark::kMillisecond)
    ->Args({1080, 1920})
    ->Args({480, 800});

}  // namespace

BENCHMARK_MAIN();
