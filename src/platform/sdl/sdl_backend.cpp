#include "platform/sdl/sdl_backend.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <optional>
#include <random>

#include "platform/core/directory_storage.h"
#include "platform/core/folder_sync.h"
#include "platform/core/no_ad_network.h"
#include "platform/core/stage_runtime.h"
#include "platform/core/standin_ad_touches.h"
#include "platform/render/cairo/font_files.h"
#include "platform/sdl/console_log.h"
#include "platform/sdl/sdl_lifecycle.h"
#include "platform/sdl/sdl_mixer_library.h"
#include "platform/sdl/sdl_sound_output.h"
#include "platform/sdl/sdl_window_painter.h"
#include "platform/sdl/unavailable_storage.h"
#include "platform/stage/movie_loader.h"

namespace kuis {

namespace {

std::uint64_t timeSeed() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
         static_cast<std::uint64_t>(SDL_GetPerformanceCounter());
}

// A portrait window at the stage's aspect ratio, as tall as the stage or 85 %
// of the usable display height, whichever is less.
void chooseWindowSize(const Movie& movie, int& width, int& height) {
  if (width > 0 && height > 0) return;
  double h = movie.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    h = std::min(h, usable.h * 0.85);
  }
  h = std::max(h, 200.0);
  height = static_cast<int>(std::lround(h));
  width = static_cast<int>(std::lround(h * movie.width / movie.height));
}

bool machineHasGpu() {
#ifdef __linux__
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
#else
  return true;
#endif
}

// Finds the font and has FreeType and cairo load it and render a few glyphs,
// so that the first frame's texts find all of that done.
void warmUpFonts() {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 8, 8);
  cairo_t* cr = cairo_create(surface);
  for (bool bold : {false, true}) {
    cairo_set_font_face(cr, dejaVuSansFace(bold));
    cairo_set_font_size(cr, 24);
    cairo_move_to(cr, 0, 6);
    cairo_show_text(cr, "0123456789%");
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

bool isSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string environmentValue(const char* name) {
  return std::string(name) + (isSet(name) ? "=" + std::string(std::getenv(name)) : " not set");
}

// The video drivers to try for a window someone can see, in SDL's own order:
// not those that show nothing (offscreen, and dummy with its evdev variant),
// which SDL would otherwise fall back on, and not Wayland where it cannot
// connect (no socket path in WAYLAND_DISPLAY and no XDG_RUNTIME_DIR to find
// one in): libwayland would only print a complaint about XDG_RUNTIME_DIR on
// its way to failing.
std::string windowDrivers() {
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const bool waylandReachable =
      isSet("XDG_RUNTIME_DIR") || (waylandDisplay != nullptr && waylandDisplay[0] == '/');
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !waylandReachable) continue;
    if (!list.empty()) list += ',';
    list += name;
  }
  return list;
}

// Starts SDL's video on a driver that can show a window; throws SdlError
// saying what SDL reported and what the environment offered it.
void startVideo() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const bool choose = asked == nullptr || *asked == '\0';
  const std::string drivers = choose ? windowDrivers() : std::string(asked);
  if (drivers.empty()) throw SdlError("cannot open the window: this SDL has no windowing driver");
  if (choose) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  const std::string why = SDL_GetError();
  if (choose) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (started != 0) {
    SDL_Quit();
    throw SdlError("cannot open the window: SDL started no video driver (" + why + "; " +
                   environmentValue("DISPLAY") + ", " + environmentValue("WAYLAND_DISPLAY") + ")");
  }
}

// SDL's video and events, started with the back end and quit with it.
class SdlVideo {
 public:
  SdlVideo() { startVideo(); }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

struct WindowCloser {
  void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

}  // namespace

// The back end's parts, each held so that a start that fails part-way leaves
// nothing behind, and declared in the order they depend on one another: the
// members go in reverse, the parts that queue events on the core's scheduler
// before the core, the window before SDL quits.
struct SdlBackend::Impl {
  std::unique_ptr<ConsoleLog> ownLog;
  DebugLog* log = nullptr;
  Uint64 clockStart = 0;
  std::optional<SdlVideo> video;
  std::unique_ptr<SDL_Window, WindowCloser> window;
  std::shared_ptr<const Movie> movie;
  std::unique_ptr<SdlWindowPainter> painter;
  std::unique_ptr<StageRuntime> core;
  std::unique_ptr<SdlSoundOutput> sound;
  std::filesystem::path storageDir;
  std::unique_ptr<Storage> storage;
  SdlLifecycle lifecycle;
  NoAdNetwork noAds;
  std::optional<StandinAdNetwork> standin;
  std::optional<StandinAdTouches> adTouches;
};

SdlBackend::SdlBackend(SdlBackendOptions options)
    : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.clockStart = SDL_GetPerformanceCounter();
  if (options_.log != nullptr) {
    m.log = options_.log;
  } else {
    m.ownLog = std::make_unique<ConsoleLog>();
    m.log = m.ownLog.get();
  }
  // The movie and the font load on other threads while SDL opens the window:
  // the start-up waits for the slowest of the three, not for their sum.
  std::future<std::shared_ptr<const Movie>> movie;
  if (!options_.movie) {
    movie = std::async(std::launch::async, [path = options_.moviePath] { return loadMovie(path); });
  }
  std::future<void> font = std::async(std::launch::async, warmUpFonts);

  // No touch is to count twice: SDL makes no mouse events of touches and no
  // touches of the mouse; each comes through its own events once.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // On phones the back key comes to the app instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The game asks to keep the device awake itself (keepAwake); until then the
  // screen saver keeps its ordinary behaviour.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const bool gpu = options_.renderer == SdlBackendOptions::Renderer::Gpu ||
                   (options_.renderer == SdlBackendOptions::Renderer::Auto && machineHasGpu());
  // Where SDL keeps the window's surface: in a texture of its render API
  // (on the GPU), or in memory the window system shares; without this it
  // would load a GL driver for the window whether there is a GPU or not.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, gpu ? "1" : "0");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, options_.vsync ? "1" : "0");
#ifdef __unix__
  // The game takes no typed text, so X's table of compose sequences, which
  // Xlib would otherwise read and parse for the locale as SDL starts (some
  // 15 ms for a UTF-8 locale), is not needed.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
#endif
  // Drivers that show nothing (tests, benchmarks) only when asked for by name.
  m.video.emplace();
  // The window opens hidden while the movie loads; its size, which follows
  // the stage's, is set once the movie is there.
  m.window.reset(
      SDL_CreateWindow("Kuis", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(options_.windowWidth, 1), std::max(options_.windowHeight, 1),
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
  if (!m.window) throw SdlError(std::string("cannot open the window: ") + SDL_GetError());
  SDL_Window* window = m.window.get();
  m.movie = options_.movie ? options_.movie : movie.get();
  font.get();
  int width = options_.windowWidth, height = options_.windowHeight;
  chooseWindowSize(*m.movie, width, height);
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window);
  if (SDL_GetWindowSurface(window) == nullptr) {
    throw SdlError(std::string("cannot draw in the window: ") + SDL_GetError());
  }
  m.painter = std::make_unique<SdlWindowPainter>(
      window, *m.log, std::size_t{24} << 20,
      options_.windowSurface ? options_.windowSurface : WindowSurface(SDL_GetWindowSurface));
  m.core = std::make_unique<StageRuntime>(
      m.movie, StageRuntimeSettings{.seed = options_.seed != 0 ? options_.seed : timeSeed(),
                                    .maxCatchUpFrames = options_.maxCatchUpFrames,
                                    .clock = [this] { return now(); }});
  wakeEvent_ = SDL_RegisterEvents(1);
  const std::uint32_t wake = wakeEvent_;
  m.sound = std::make_unique<SdlSoundOutput>(*m.movie, *m.log, [wake] {
    SDL_Event event{};
    event.type = wake;
    SDL_PushEvent(&event);
  });

  if (char* pref = SDL_GetPrefPath(options_.prefOrg.c_str(), options_.prefApp.c_str())) {
    m.storageDir = pref;
    SDL_free(pref);
    // SDL made the org's folder and the app's in it if they were missing, and
    // flushed neither; it does not say whether it did, so each launch flushes.
    if (std::string why = syncParentFolders(m.storageDir, 2); !why.empty()) m.log->write(why);
    m.storage = std::make_unique<DirectoryStorage>(m.storageDir);
  } else {
    const std::string why = std::string("no private storage directory (") + SDL_GetError() + ")";
    m.log->write("storage off: " + why);
    m.storage = std::make_unique<UnavailableStorage>(why);
  }

  if (options_.ads == SdlBackendOptions::Ads::Standin) {
    m.standin.emplace(m.core->scheduler(), options_.standinAds);
    m.adTouches.emplace(*m.standin);
  }
  AdNetwork& ads = m.standin ? static_cast<AdNetwork&>(*m.standin) : m.noAds;
  m.core->connect(BackEndParts{*m.sound, *m.storage, m.lifecycle, *m.log, ads,
                               m.adTouches ? &*m.adTouches : nullptr});
  // The movie was read whole before the launch.
  m.core->stage().setBytesLoaded(m.movie->totalBytes);
}

SdlBackend::~SdlBackend() = default;

SDL_Window* SdlBackend::window() const {
  return impl_->window.get();
}
StandinAdNetwork* SdlBackend::standinAds() {
  return impl_->standin ? &*impl_->standin : nullptr;
}
SdlSoundOutput& SdlBackend::sound() {
  return *impl_->sound;
}
SdlLifecycle& SdlBackend::lifecycle() {
  return impl_->lifecycle;
}
const std::filesystem::path& SdlBackend::storageDirectory() const {
  return impl_->storageDir;
}

Platform& SdlBackend::platform() {
  return impl_->core->platform();
}
StagePlayer& SdlBackend::stage() {
  return impl_->core->stage();
}

double SdlBackend::now() const {
  if (options_.clock) return options_.clock();
  return static_cast<double>(SDL_GetPerformanceCounter() - impl_->clockStart) * 1000.0 /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

Letterbox SdlBackend::windowLetterbox() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window(), &w, &h);
  return Letterbox::fit(impl_->movie->width, impl_->movie->height, w, h);
}

void SdlBackend::launch() {
  StageRuntime& core = *impl_->core;
  if (core.launched()) return;
  core.launch();
  if (core.ended()) exited_ = true;
  // Frame 1 goes on screen now, not after the loop's first wait.
  runDue();
  drawIfChanged();
}

std::uint64_t SdlBackend::frameTicks() const {
  return impl_->core->pacer().frameTicks();
}
std::uint64_t SdlBackend::framesSkipped() const {
  return impl_->core->pacer().framesSkipped();
}

void SdlBackend::runDue() {
  if (exited_) return;
  StageRuntime& core = *impl_->core;
  core.runDue();
  // Passes the audio thread saw end reach the game here, on this thread.
  core.deliver([this] { impl_->sound->deliverCompletions(); });
  if (core.ended()) exited_ = true;
}

AdLayerState SdlBackend::adState() const {
  return impl_->standin ? adLayerState(*impl_->standin) : AdLayerState{};
}

void SdlBackend::present() {
  Impl& m = *impl_;
  // Drawn with cairo straight into the window's surface; the first frame
  // whole, and from then on what changed. A frame SDL did not take stays to
  // be drawn.
  if (!m.painter->present(m.core->stage(), adState())) return;
  m.core->drawn();
  if (++framesPresented_ == 1) {
    m.log->write("first frame presented " + std::to_string(std::lround(now())) + " ms after start");
    // Nothing sounds before the menu. SDL_mixer and its libraries load on a
    // worker thread from now on, not sooner: loading libraries holds a lock
    // that SDL's start and the first frame's drawing would wait on. The
    // audio device opens once they are there (step), or at the first play.
    preloadMixer();
  }
}

void SdlBackend::drawIfChanged() {
  if (exited_) return;
  if (impl_->core->needsDraw()) present();
}

bool SdlBackend::step(double maxWaitMs) {
  if (exited_) return false;
  // What is due and what changed were run and drawn at the end of the last
  // turn (or by the launch); a clock moved since makes what is due due now.
  double wait = std::max(0.0, maxWaitMs);
  if (std::optional<double> due = impl_->core->nextWake()) {
    wait = std::clamp(*due - now(), 0.0, wait);
  }
  // A frame that could not be shown is tried again a frame later.
  if (impl_->core->needsDraw()) wait = std::min(wait, impl_->movie->framePeriodMs());
  SDL_Event event;
  const int timeout = static_cast<int>(std::ceil(std::min(wait, 1e6)));
  if (SDL_WaitEventTimeout(&event, timeout) != 0) {
    handle(event);
    while (!exited_ && SDL_PollEvent(&event) != 0) handle(event);
  }
  runDue();
  drawIfChanged();
  if (framesPresented_ > 0 && mixerLoaded()) impl_->sound->openDevice();
  return !exited_;
}

int SdlBackend::run() {
  launch();
  while (step(1e6)) {
  }
  return 0;
}

void SdlBackend::touchPoint(PointerPhase phase, bool mouse, SDL_TouchID device, SDL_FingerID finger,
                            double x, double y) {
  std::int64_t pointer = 0;
  if (!mouse) {
    const auto key = std::make_pair(device, finger);
    auto it = fingers_.find(key);
    if (it == fingers_.end()) {
      if (phase != PointerPhase::Down) return;  // a finger that came down elsewhere
      it = fingers_.emplace(key, nextFinger_++).first;
    }
    pointer = it->second;
    if (phase == PointerPhase::Up) fingers_.erase(it);
  }
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window(), &ww, &wh);
  StageRuntime& core = *impl_->core;
  core.setScreen(ScreenLayout{Rect{0, 0, static_cast<double>(ww), static_cast<double>(wh)},
                              windowLetterbox()});
  core.pointer(phase, pointer, x, y);
}

void SdlBackend::handle(const SDL_Event& event) {
  if (exited_) return;
  StageRuntime& core = *impl_->core;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window(), &ww, &wh);
  switch (event.type) {
    case SDL_QUIT:
      exited_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        exited_ = true;
        return;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The window will not hear the ends of the touches down now: each
        // ends where it last was.
        core.cancelPointers();
        fingers_.clear();
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        impl_->painter->invalidate();
        core.invalidate();
      }
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        // The window's pixels on the screen may be gone (not every window
        // system says so with an expose): the next frame is drawn and shown
        // whole.
        impl_->painter->invalidate();
        core.invalidate();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The GPU lost the texture under the window's surface: shown whole again.
      impl_->painter->invalidate();
      core.invalidate();
      break;
    // The mouse is one pointer and each finger another; none counts twice, as
    // SDL makes no mouse events of touches nor touches of the mouse (and any
    // it made would be marked and are passed over).
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      touchPoint(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, true, 0,
                 0, event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      touchPoint(PointerPhase::Move, true, 0, 0, event.motion.x, event.motion.y);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = event.tfinger;
      if (f.touchId == SDL_MOUSE_TOUCHID) break;
      const double x = f.x * ww, y = f.y * wh;  // fingers report fractions of the window
      touchPoint(event.type == SDL_FINGERDOWN     ? PointerPhase::Down
                 : event.type == SDL_FINGERMOTION ? PointerPhase::Move
                                                  : PointerPhase::Up,
                 false, f.touchId, f.fingerId, x, y);
      break;
    }
    case SDL_KEYDOWN:
      if (event.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        core.key(kKeyBack);
      } else if (event.key.keysym.sym != kKeyBack) {
        core.key(event.key.keysym.sym);
      }
      break;
    default:
      // The wake-up from the audio thread needs nothing here: runDue hands
      // the finished passes over.
      break;
  }
  if (core.ended()) exited_ = true;
}

}  // namespace kuis
