// Peak resident memory during a game: the desktop back end in a child
// process plays the game's own movie by pushed mouse events (menu, Play,
// twelve right answers, a wrong one, the game-over menu button) and reports
// its peak resident set. Beside it, a blank LOVE window's peak after 3 s.
// Target for kuis: under 60 MB. Uses $DISPLAY when there is one (xvfb-run),
// else SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <thread>

#include "app/quiz_stage.h"
#include "content/question_catalogue.h"
#include "desktop_process.h"
#include "platform/render/affine.h"
#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_backend.h"
#include "sim/ball_drag.h"

namespace {

using namespace kuis;
using namespace kuis::bench;

// Plays one game and returns the peak resident set in MB, or a negative
// number when the game did not go as planned.
double playOneGame() {
  if (!haveDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("XDG_DATA_HOME", scratchDir().c_str(), 1);
  double clock = 0;
  ConsoleLog log(false);
  SdlBackendOptions options;
  options.moviePath = KUIS_DEFAULT_MOVIE;
  options.vsync = false;
  // At the stage's own size a window point is a stage unit, so the planned
  // drags keep their clearance when the mouse rounds them to whole points.
  options.windowWidth = 480;
  options.windowHeight = 800;
  options.clock = [&clock] { return clock; };
  options.log = &log;
  SdlBackend backend(std::move(options));
  QuizStage game(backend.platform());
  const auto advanceUntil = [&](auto done) {
    for (double end = clock + 30000; !done(); clock += 5) {
      if (clock > end || backend.exited()) return false;
      backend.step(0);
    }
    return true;
  };
  const auto mouse = [&](Uint32 type, double x, double y) {
    const Point p = apply(backend.windowLetterbox().toScreen(), x, y);
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.x = static_cast<Sint32>(std::lround(p.x));
      event.motion.y = static_cast<Sint32>(std::lround(p.y));
    } else {
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = static_cast<Sint32>(std::lround(p.x));
      event.button.y = static_cast<Sint32>(std::lround(p.y));
    }
    SDL_PushEvent(&event);
    backend.step(0);
  };
  const auto tap = [&](const std::string& name) {
    const Rect box = backend.stage().object(name).stageBounds();
    mouse(SDL_MOUSEBUTTONDOWN, box.x + box.w / 2, box.y + box.h / 2);
    mouse(SDL_MOUSEBUTTONUP, box.x + box.w / 2, box.y + box.h / 2);
  };
  const auto answer = [&](bool right) {
    const int n = game.openQuestionNumber();
    const bool yes = (questionCatalogue().record(n)->correctSide == CorrectSide::Yes) == right;
    std::string whyNot;
    const auto drag = sim::planBallDrag(backend.stage(), yes, 4, whyNot);
    if (!drag) {
      std::fprintf(stderr, "no drag at question %d: %s\n", n, whyNot.c_str());
      return false;
    }
    // As a player does: the finger lifts where the answer lands.
    mouse(SDL_MOUSEBUTTONDOWN, drag->press.x, drag->press.y);
    sim::Point at = drag->press;
    for (const auto& p : drag->moves) {
      if (game.openQuestionNumber() != n) break;
      mouse(SDL_MOUSEMOTION, p.x, p.y);
      at = p;
    }
    mouse(SDL_MOUSEBUTTONUP, at.x, at.y);
    return true;
  };

  backend.launch();
  if (!advanceUntil([&] { return backend.stage().currentFrame() == 76; })) return -1;
  tap("btn_play");
  if (!advanceUntil([&] { return game.openQuestionNumber() != 0; })) {
    std::fprintf(stderr, "Play started no game (frame %d)\n", backend.stage().currentFrame());
    return -8;
  }
  for (int i = 0; i < 12; ++i) {
    if (!advanceUntil([&] { return game.openQuestionNumber() != 0; }) || !answer(true)) {
      std::fprintf(stderr, "answer %d: no question to answer (frame %d)\n", i,
                   backend.stage().currentFrame());
      return -2;
    }
    const int answered = game.openQuestionNumber();
    if (!advanceUntil([&] { return game.openQuestionNumber() != answered; })) return -3;
  }
  if (!advanceUntil([&] { return game.openQuestionNumber() != 0; }) || !answer(false)) return -4;
  if (!advanceUntil([&] { return backend.stage().object("mc_gameover").visible(); })) return -5;
  clock += 100;
  backend.step(0);
  tap("btn_menuakhir");
  if (!advanceUntil([&] { return backend.stage().currentFrame() == 76; })) return -6;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -7;
}

void BM_KuisPeakRssDuringAGame(benchmark::State& state) {
  // Made in this process, which removes it at its end; one the child made
  // would outlive the child's _exit.
  scratchDir();
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) return state.SkipWithError("no pipe");
    // A child of its own, so that nothing of this benchmark program counts.
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      double mb = -100;
      try {
        mb = playOneGame();
      } catch (const std::exception&) {
      }
      [[maybe_unused]] const ssize_t n = write(fds[1], &mb, sizeof mb);
      _exit(0);
    }
    close(fds[1]);
    double mb = -1000;
    const ssize_t got = read(fds[0], &mb, sizeof mb);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (got != sizeof mb || mb < 0) {
      return state.SkipWithError(("the scripted game failed (" + std::to_string(mb) + ")").c_str());
    }
    state.counters["peak_rss_mb"] = mb;
  }
}

void BM_LoveBlankWindowPeakRss(benchmark::State& state) {
  if (!haveDisplay()) return state.SkipWithError("no display: run under xvfb-run");
  if (loveCommand().empty()) return state.SkipWithError("love not found");
  for (auto _ : state) {
    Child child(loveCommand());
    if (!child.waitForLine("first frame presented", 20000)) {
      return state.SkipWithError("no first frame within 20 s");
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    state.counters["peak_rss_mb"] = child.peakRssMb();
  }
}

BENCHMARK(BM_KuisPeakRssDuringAGame)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_LoveBlankWindowPeakRss)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
