// The real SDL back end, run headless: SDL's offscreen video driver and its
// dummy audio driver (unless a test names others), private storage under a
// temporary XDG_DATA_HOME, and a clock the test moves by hand so that a whole
// game takes no real time. Input goes in as SDL events pushed into SDL's
// queue, exactly as the window system would deliver them.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/stage/movie_loader.h"
#include "support/contract_movie.h"
#include "support/temp_dir.h"

namespace kuis::testing {

// The contract movie (support/contract_movie.h): a 480 x 800 stage; on the
// menu (frame 76) btn_play at (240, 400) and btn_keluar at (240, 500), each
// 200 x 70; on a question's frame the ball bola at (240, 700), 60 across,
// mc_yes at (110, 150) and mc_no at (370, 150), 140 x 100, the obstacles at
// y 420 with a gap between x 170 and 310.
inline std::shared_ptr<const Movie> sdlContractMovie() {
  static TempDir dir;
  static std::shared_ptr<const Movie> movie = loadMovie(writeContractMovie(dir.path()));
  return movie;
}

struct SdlRunOptions {
  int windowWidth = 437, windowHeight = 911;  // odd, and taller than the stage's aspect
  const char* videoDriver = "offscreen";
  const char* audioDriver = "dummy";
  std::optional<std::filesystem::path> dataHome = std::nullopt;  // XDG_DATA_HOME; fresh if unset
  SdlBackendOptions::Ads ads = SdlBackendOptions::Ads::Standin;
  std::shared_ptr<const Movie> movie = nullptr;  // the contract movie if null and no moviePath
  std::filesystem::path moviePath = {};          // a movie file to load instead
  SdlBackendOptions::Renderer renderer = SdlBackendOptions::Renderer::Auto;
  DebugLog* log = nullptr;                                      // the run's own ConsoleLog if null
  std::function<SDL_Surface*(SDL_Window*)> windowSurface = {};  // SdlBackendOptions's
};

class SdlRun {
 public:
  explicit SdlRun(SdlRunOptions options = {}) {
    setenv("SDL_VIDEODRIVER", options.videoDriver, 1);
    setenv("SDL_AUDIODRIVER", options.audioDriver, 1);
    setenv("XDG_DATA_HOME", options.dataHome.value_or(dataHome_.path()).c_str(), 1);
    SdlBackendOptions backend;
    backend.moviePath = options.moviePath;
    if (options.moviePath.empty())
      backend.movie = options.movie ? options.movie : sdlContractMovie();
    backend.windowWidth = options.windowWidth;
    backend.windowHeight = options.windowHeight;
    backend.vsync = false;
    backend.clock = [this] { return clockMs_; };
    backend.ads = options.ads;
    backend.renderer = options.renderer;
    backend.windowSurface = options.windowSurface;
    backend.seed = 7;
    backend.log = options.log != nullptr ? options.log : &log_;
    backend_ = std::make_unique<SdlBackend>(std::move(backend));
  }

  SdlBackend& backend() { return *backend_; }
  StagePlayer& stage() { return backend_->stage(); }
  ConsoleLog& log() { return log_; }
  const std::filesystem::path& dataHome() const { return dataHome_.path(); }

  // Moves the clock on by ms in steps of 7 ms (off the frame grid), running
  // the loop at each.
  void advance(double ms) {
    const double end = clockMs_ + ms;
    while (clockMs_ < end && !backend_->exited()) {
      clockMs_ = std::min(end, clockMs_ + 7);
      backend_->step(0);
    }
  }
  // Moves the clock on without running the loop, as a stalled machine would.
  void stall(double ms) { clockMs_ += ms; }
  // Runs the loop until done() holds, at most maxMs of clock; says whether it did.
  template <typename Done>
  bool advanceUntil(Done done, double maxMs = 20000) {
    const double end = clockMs_ + maxMs;
    while (!done()) {
      if (clockMs_ >= end || backend_->exited()) return false;
      clockMs_ += 5;
      backend_->step(0);
    }
    return true;
  }
  bool untilFrame(int frame) {
    return advanceUntil([&] { return stage().currentFrame() == frame; });
  }

  // Window coordinates (what mouse events carry) of a stage point, by the
  // letterbox's definition: the stage scaled to fit and centred.
  SDL_FPoint windowPoint(double stageX, double stageY) {
    int w = 0, h = 0;
    SDL_GetWindowSize(backend_->window(), &w, &h);
    const double scale = std::min(w / stage().movie().width, h / stage().movie().height);
    const double left = (w - stage().movie().width * scale) / 2;
    const double top = (h - stage().movie().height * scale) / 2;
    return SDL_FPoint{static_cast<float>(left + stageX * scale),
                      static_cast<float>(top + stageY * scale)};
  }

  // Pushes one event and runs the loop once.
  void push(SDL_Event event) {
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
        event.type == SDL_MOUSEMOTION) {
      event.button.windowID = SDL_GetWindowID(backend_->window());
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    backend_->step(0);
  }
  void mouse(Uint32 type, double stageX, double stageY, Uint32 which = 0) {
    const SDL_FPoint p = windowPoint(stageX, stageY);
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.which = which;
      event.motion.x = static_cast<Sint32>(std::lround(p.x));
      event.motion.y = static_cast<Sint32>(std::lround(p.y));
      event.motion.state = SDL_BUTTON_LMASK;
    } else {
      event.button.which = which;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = static_cast<Sint32>(std::lround(p.x));
      event.button.y = static_cast<Sint32>(std::lround(p.y));
    }
    push(event);
  }
  void finger(Uint32 type, double stageX, double stageY, SDL_FingerID id = 1,
              SDL_TouchID device = 1) {
    const SDL_FPoint p = windowPoint(stageX, stageY);
    int w = 0, h = 0;
    SDL_GetWindowSize(backend_->window(), &w, &h);
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = p.x / w;  // fingers report positions as fractions of the window
    event.tfinger.y = p.y / h;
    event.tfinger.pressure = 1;
    push(event);
  }
  void key(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.windowID = SDL_GetWindowID(backend_->window());
    push(event);
  }
  // A mouse click (down, up) at a stage point.
  void click(double stageX, double stageY) {
    mouse(SDL_MOUSEBUTTONDOWN, stageX, stageY);
    mouse(SDL_MOUSEBUTTONUP, stageX, stageY);
  }
  // A drag with the mouse from one stage point through others in steps of
  // at most 4 units; the button is released at the end.
  void drag(std::initializer_list<SDL_FPoint> points) {
    auto it = points.begin();
    SDL_FPoint at = *it;
    mouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
    for (++it; it != points.end(); ++it) {
      const double length = std::hypot(it->x - at.x, it->y - at.y);
      const int steps = std::max(1, static_cast<int>(std::ceil(length / 4)));
      for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        mouse(SDL_MOUSEMOTION, at.x + (it->x - at.x) * t, at.y + (it->y - at.y) * t);
      }
      at = *it;
    }
    mouse(SDL_MOUSEBUTTONUP, at.x, at.y);
  }

  // hasil.txt in the app's pref path, or none.
  std::optional<std::string> bestScoreFile() const {
    std::ifstream in(backend_->storageDirectory() / "hasil.txt", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  bool logged(const std::string& part) const {
    for (const auto& line : log_.lines()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

 private:
  TempDir dataHome_;
  ConsoleLog log_{false};
  double clockMs_ = 0;
  std::unique_ptr<SdlBackend> backend_;
};

}  // namespace kuis::testing
