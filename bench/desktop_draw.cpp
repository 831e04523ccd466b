// Drawing one question frame of the game's movie at 1080 x 1920 pixels:
// drawn whole with every texture cached (as after an expose, or on a GPU
// every frame), a frame of play where only the dragged ball moved (SDL's
// software renderer draws only around it again), at the arrival on a new
// question (its own pictures rasterised, the shared ones cached), from an
// empty cache, and straight from the vectors with cairo as kuis-shot draws.
// Target: under 4 ms for a whole frame. The window is on $DISPLAY if set,
// else SDL's offscreen driver; frames are drawn into it as the game draws
// them, in its pixel format. The renderer's name is in each label.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/cairo/cairo_canvas.h"
#include "platform/render/stage_painter.h"
#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_stage_renderer.h"
#include "platform/stage/movie_loader.h"

namespace {

using namespace kuis;

struct Scene {
  Scene(int width, int height) : kWidth(width), kHeight(height) {
    if (std::getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // As the game does for the software renderer: no GL driver behind the
    // window's own surface.
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    const bool software = driver != nullptr && std::string(driver) == "software";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
    SDL_Init(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (sdl == nullptr) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    // The frame goes to the window as in the game, whose pixel format the
    // software renderer draws in; to a texture of the full size in that
    // format only where the window could not get that size.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    if (w != kWidth || h != kHeight) {
      target = SDL_CreateTexture(sdl, SDL_GetWindowPixelFormat(window), SDL_TEXTUREACCESS_TARGET,
                                 kWidth, kHeight);
      SDL_SetRenderTarget(sdl, target);
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    name = info.name;
    name += target != nullptr ? " to a texture" : " to the window";
    movie = loadMovie(KUIS_DEFAULT_MOVIE);
    stage = std::make_unique<StagePlayer>(movie);
    renderer = std::make_unique<SdlStageRenderer>(sdl, log);
    showQuestion(1);
  }
  ~Scene() {
    renderer.reset();
    if (target != nullptr) SDL_DestroyTexture(target);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // Question n's frame as the game shows it: the game-over overlay hidden.
  void showQuestion(int n) {
    stage->gotoFrame(66 + 15 * n, false);
    for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir"}) {
      if (StageObject* object = stage->find(name)) object->setVisible(false);
    }
  }
  // Draws and waits until the frame is really drawn (reading back a pixel).
  void draw() {
    renderer->draw(*stage, AdLayerState{}, kWidth, kHeight, kWidth / movie->width);
    std::uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
  }

  const int kWidth, kHeight;
  ConsoleLog log{false};
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* target = nullptr;
  std::string name;
  std::shared_ptr<const Movie> movie;
  std::unique_ptr<StagePlayer> stage;
  std::unique_ptr<SdlStageRenderer> renderer;
};

// One scene at a time: SDL has one video subsystem.
Scene& scene(const benchmark::State& state) {
  static std::unique_ptr<Scene> s;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  if (!s || s->kWidth != w || s->kHeight != h) {
    s.reset();
    s = std::make_unique<Scene>(w, h);
  }
  return *s;
}

// The whole frame drawn again, as after an expose or on a GPU.
void BM_QuestionFrameCached(benchmark::State& state) {
  Scene& s = scene(state);
  s.showQuestion(1);
  s.draw();
  for (auto _ : state) {
    s.renderer->invalidate();
    s.draw();
  }
  state.SetLabel(s.name);
}

// A frame of play where only the dragged ball moved, a few units a frame.
void BM_QuestionFrameBallMoved(benchmark::State& state) {
  Scene& s = scene(state);
  s.showQuestion(1);
  StageObject& ball = s.stage->object("bola");
  const double x = ball.x(), y = ball.y();
  s.draw();
  int n = 0;
  for (auto _ : state) {
    ++n;
    ball.setPosition(x + (n % 16) * 3, y - (n % 16) * 2);
    s.draw();
  }
  ball.setPosition(x, y);
  state.SetLabel(s.name);
}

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
  state.SetLabel(s.name + ", " + std::to_string(s.renderer->cachedBytes() >> 20) + " MB cached");
}

void BM_QuestionFrameEmptyCache(benchmark::State& state) {
  Scene& s = scene(state);
  s.showQuestion(1);
  for (auto _ : state) {
    state.PauseTiming();
    s.renderer->clearCache();
    state.ResumeTiming();
    s.draw();
  }
  state.SetLabel(s.name);
}

void BM_QuestionFrameVectorCairo(benchmark::State& state) {
  Scene& s = scene(state);
  s.showQuestion(1);
  const int kWidth = s.kWidth, kHeight = s.kHeight;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
  CairoImages images;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(surface);
    CairoCanvas canvas(cr, &images);
    const double scale = std::min(kWidth / s.movie->width, kHeight / s.movie->height);
    canvas.transform(Transform{scale, 0, 0, scale, (kWidth - s.movie->width * scale) / 2,
                               (kHeight - s.movie->height * scale) / 2});
    paintStage(canvas, *s.stage);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
  state.SetLabel("cairo image surface");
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

// The phone-sized frame of the target, and the desktop window's own size.
#define KUIS_SIZES ->Args({1080, 1920})->Args({480, 800})
BENCHMARK(BM_QuestionFrameCached)->Unit(benchmark::kMillisecond) KUIS_SIZES;
BENCHMARK(BM_QuestionFrameBallMoved)->Unit(benchmark::kMillisecond) KUIS_SIZES;
BENCHMARK(BM_QuestionFrameArrival)->Unit(benchmark::kMillisecond)->Iterations(81) KUIS_SIZES;
BENCHMARK(BM_QuestionFrameEmptyCache)->Unit(benchmark::kMillisecond)->Iterations(20) KUIS_SIZES;
BENCHMARK(BM_QuestionFrameVectorCairo)->Unit(benchmark::kMillisecond) KUIS_SIZES;
BENCHMARK(BM_CopyOneFrameOfPixels)->Unit(benchmark::kMillisecond) KUIS_SIZES;

}  // namespace

BENCHMARK_MAIN();
