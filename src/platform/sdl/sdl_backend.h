// The desktop back end: the shared core (StageRuntime) on SDL2.
//
// Implements what is the desktop's own: a resizable portrait window at the
// stage's aspect ratio, the whole screen drawn into its surface at its pixel
// size by the one compositor (SdlWindowPainter), the monotonic clock, the
// mouse and each finger as pointers of their own, the back key and window close, sound
// (SdlSoundOutput), private storage in SDL's pref path, and the stand-in ad
// network (or none). Frame pacing, timers, the random source, touch routing
// and the "draw now?" decision are the core's, as in the browser and headless.
//
// The main loop sleeps in SDL_WaitEventTimeout until the next input or the
// core's next wake (a frame tick, a timer tick, an ad event), and draws only
// when the core says the stage or the ads changed, so a still screen costs
// next to nothing. Depends on SDL2, SDL2_mixer (loaded at run time) and cairo.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/core/letterbox.h"
#include "platform/core/standin_ad_network.h"
#include "platform/interfaces/platform.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/movie.h"

namespace kuis {

class SdlSoundOutput;
class SdlLifecycle;
enum class PointerPhase;

// SDL could not start (no video, no window, no surface to draw in).
class SdlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SdlBackendOptions {
  // The movie: a loaded one, or else the file to load.
  std::shared_ptr<const Movie> movie;
  std::filesystem::path moviePath;
  // SDL_GetPrefPath's organisation and app names: letters only.
  std::string prefOrg = "Kuis";
  std::string prefApp = "Kuis";
  // The window's logical size; 0 chooses one from the display.
  int windowWidth = 0, windowHeight = 0;
  bool vsync = true;
  // Where SDL keeps the window's surface, which the frame is drawn into: Gpu
  // in a texture of SDL's accelerated renderer, streamed to the screen;
  // Software in memory the window system shares (which then loads no
  // graphics driver at all). Auto takes the GPU where the machine has one (a
  // DRI render node on Linux) and shared memory where it has none: a software
  // GL driver would only add start-up time and memory for the same work.
  enum class Renderer { Auto, Gpu, Software };
  Renderer renderer = Renderer::Auto;
  // Milliseconds on a monotonic clock; unset uses SDL's performance counter.
  std::function<double()> clock;
  int maxCatchUpFrames = 4;
  enum class Ads { None, Standin };
  Ads ads = Ads::Standin;
  StandinAdSettings standinAds;
  // 0 seeds the random source from the time.
  std::uint64_t seed = 0;
  // Where debug lines go; unset writes them to standard error.
  DebugLog* log = nullptr;
  // Where each frame is drawn; unset, the window's own surface. For tests:
  // a stand-in may fail as SDL can.
  std::function<SDL_Surface*(SDL_Window*)> windowSurface;
};

class SdlBackend {
 public:
  // Starts SDL's video, opens the window and the audio device. Throws
  // SdlError when there is no window, MovieError for a bad movie, FontError
  // when the font is missing; whatever throws, SDL is quit and nothing of
  // the start stays.
  explicit SdlBackend(SdlBackendOptions options);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // The interfaces to hand to the game.
  Platform& platform();
  StagePlayer& stage();

  // The launch: the stage arrives at frame 1, which is drawn; frame ticks
  // follow.
  void launch();
  // One turn of the loop: waits up to maxWaitMs for the next event or due
  // tick (a frame to draw again, at most a frame period), then handles every
  // event and due tick and draws if anything visible changed. Says whether
  // the app still runs.
  bool step(double maxWaitMs);
  // Launches, unless launched already, and runs until the app ends (Exit, the
  // back key's default action, the window closed). Returns the process's exit
  // status, 0.
  int run();
  bool exited() const { return exited_; }

  // For tests and tools.
  SDL_Window* window() const;
  double now() const;  // the clock, ms
  // The stage's letterbox in the window's logical units (what mouse events carry).
  Letterbox windowLetterbox() const;
  StandinAdNetwork* standinAds();
  SdlSoundOutput& sound();
  SdlLifecycle& lifecycle();
  const std::filesystem::path& storageDirectory() const;
  // The frames drawn and shown; one SDL did not take is not counted.
  std::uint64_t framesPresented() const { return framesPresented_; }
  std::uint64_t frameTicks() const;
  std::uint64_t framesSkipped() const;
  // Draws what changed since the last frame shown (all of it after a
  // resize or an expose) and shows it, nothing when nothing changed. A frame
  // that cannot be drawn or shown stays to be drawn, and the loop tries it
  // again a frame later.
  void present();

 private:
  struct Impl;
  void runDue();
  void handle(const SDL_Event& event);
  // A pointer's event at a window point in the window's logical units: the
  // mouse's left button (mouse true), or one finger of one device.
  void touchPoint(PointerPhase phase, bool mouse, SDL_TouchID device, SDL_FingerID finger, double x,
                  double y);
  void drawIfChanged();
  AdLayerState adState() const;

  SdlBackendOptions options_;
  std::unique_ptr<Impl> impl_;
  std::uint32_t wakeEvent_ = 0;
  bool exited_ = false;
  std::uint64_t framesPresented_ = 0;
  // The core's pointers: the mouse is pointer 0, and each finger down gets a
  // pointer of its own.
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, std::int64_t> fingers_;
  std::int64_t nextFinger_ = 1;
};

}  // namespace kuis
