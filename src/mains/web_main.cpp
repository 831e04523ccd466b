// The game's browser module: the functions the page calls (host/page/).
//
// The page shows the loading screen itself (drawn at build time) while the
// module and the movie arrive, then hands the movie to kuis_boot, which puts
// the game on its stage, and launches it (kuis_launch); the game's first
// frame takes the page's picture's place. From then on the page calls in for input,
// at the wake times and animation frames the module asks for, and when
// sounds end. A failure that the game cannot go on from is reported to the
// page (kuis_host_fail) rather than thrown across the boundary.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/quiz_stage.h"
#include "platform/core/stage_runtime.h"
#include "platform/stage/movie_loader.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_boundary.h"
#include "platform/web/web_host.h"

namespace {

std::unique_ptr<kuis::WebBackend> backend;
std::unique_ptr<kuis::QuizStage> game;
std::optional<kuis::Viewport> viewport;
std::optional<double> adDelayMs;
std::string answer;  // what the last inspection call returned as text
double boundsAnswer[4];

void fail(const std::string& why) {
  kuis_host_fail(why.data(), static_cast<int>(why.size()));
}

// Runs one call from the page; an exception ends the game with a message.
template <typename F>
auto guarded(F&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const std::exception& error) {
    fail(std::string("the game stopped: ") + error.what());
  } catch (...) {
    fail("the game stopped on an unknown error");
  }
  return decltype(call())();
}

// The site's files, one per line, as a lookup for the movie's check.
std::set<std::string, std::less<>> fileSet(const char* files, int filesLength) {
  std::set<std::string, std::less<>> present;
  std::string_view list(files, static_cast<std::size_t>(filesLength));
  while (!list.empty()) {
    const std::size_t end = std::min(list.find('\n'), list.size());
    if (end > 0) present.emplace(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return present;
}

std::shared_ptr<const kuis::Movie> readMovie(const char* text, int length, const char* name,
                                             const char* files, int filesLength) {
  const auto present = fileSet(files, filesLength);
  return kuis::parseMovie(std::string_view(text, static_cast<std::size_t>(length)), name, "",
                          [&present](const std::string& file) { return present.count(file) != 0; });
}

void showOn(std::unique_ptr<kuis::WebBackend> next) {
  game.reset();  // it holds references into the back end
  backend = std::move(next);
  if (viewport) backend->resize(*viewport);
}

kuis::StageObject* findObject(const char* name) {
  if (!backend || name == nullptr) return nullptr;
  return backend->stage().find(name);
}

}  // namespace

extern "C" {

// The stand-in ad network's delay from a request to a ready interstitial,
// for the next kuis_boot: a slow network, for tests.
EMSCRIPTEN_KEEPALIVE void kuis_standin_ad_delay(double ms) {
  if (ms >= 0) adDelayMs = ms;
}

// Loads the game's movie from its text and puts the game on it; kuis_launch
// then starts it. Returns null, or why the movie is not playable. seedHigh
// and seedLow seed the random source.
EMSCRIPTEN_KEEPALIVE const char* kuis_boot(const char* movieText, int movieLength,
                                           const char* files, int filesLength,
                                           std::uint32_t seedHigh, std::uint32_t seedLow) {
  try {
    auto movie = readMovie(movieText, movieLength, "kuis.json", files, filesLength);
    kuis::WebBackendOptions options;
    options.seed = (static_cast<std::uint64_t>(seedHigh) << 32 | seedLow) | 1;
    if (adDelayMs) options.ads.readyDelayMs = *adDelayMs;
    showOn(std::make_unique<kuis::WebBackend>(std::move(movie), options));
    game = std::make_unique<kuis::QuizStage>(backend->platform());
    return nullptr;
  } catch (const std::exception& error) {
    answer = error.what();
    return answer.c_str();
  }
}

EMSCRIPTEN_KEEPALIVE void kuis_launch() {
  guarded([] {
    if (backend) backend->launch();
  });
}

EMSCRIPTEN_KEEPALIVE void kuis_wake() {
  guarded([] {
    if (backend) backend->wake();
  });
}

EMSCRIPTEN_KEEPALIVE int kuis_draw() {
  return guarded([] { return backend && backend->draw() ? 1 : 0; });
}

// The page's pointer phases are the core's, number for number.
static_assert(static_cast<int>(kuis::PointerPhase::Down) == kuis::web::kPointerDown &&
              static_cast<int>(kuis::PointerPhase::Move) == kuis::web::kPointerMove &&
              static_cast<int>(kuis::PointerPhase::Up) == kuis::web::kPointerUp &&
              static_cast<int>(kuis::PointerPhase::Cancel) == kuis::web::kPointerCancel);

EMSCRIPTEN_KEEPALIVE void kuis_pointer(int phase, double id, double x, double y) {
  // The host sends no other phase; one from elsewhere goes no further.
  if (phase < kuis::web::kPointerDown || phase > kuis::web::kPointerCancel) return;
  guarded([&] {
    backend->pointer(static_cast<kuis::PointerPhase>(phase), static_cast<std::int64_t>(id), x, y);
  });
}

EMSCRIPTEN_KEEPALIVE int kuis_key(int keyCode) {
  return guarded([&] { return backend->key(keyCode) ? 1 : 0; });
}

EMSCRIPTEN_KEEPALIVE void kuis_resize(double width, double height, double pixelRatio,
                                      int pixelWidth, int pixelHeight, double safeLeft,
                                      double safeTop, double safeRight, double safeBottom) {
  guarded([&] {
    viewport = kuis::Viewport{width,    height,  pixelRatio, pixelWidth, pixelHeight,
                              safeLeft, safeTop, safeRight,  safeBottom};
    if (backend) backend->resize(*viewport);
  });
}

EMSCRIPTEN_KEEPALIVE void kuis_sound_ended(int channel) {
  guarded([&] { backend->soundEnded(channel); });
}

EMSCRIPTEN_KEEPALIVE void kuis_sound_failed(int channel) {
  guarded([&] { backend->soundFailed(channel); });
}

// Whether the player asks for reduced motion (prefers-reduced-motion): the
// artwork's tweens then stand at their ends, with no motion between.
EMSCRIPTEN_KEEPALIVE void kuis_reduced_motion(int reduced) {
  if (backend) backend->stage().setReducedMotion(reduced != 0);
}

// Whether a timer of the game's has a tick to come: something is being
// counted down, which a pause should not eat into unseen.
EMSCRIPTEN_KEEPALIVE int kuis_timer_pending() {
  return backend && backend->timerPending() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void kuis_load_progress(double loaded, double total) {
  guarded([&] { backend->setLoadProgress(loaded, total); });
}

// Inspection, for tests: the frame, its label (null if none), an object's
// bounds in CSS pixels (null if not on stage), text and visibility.
EMSCRIPTEN_KEEPALIVE int kuis_inspect_frame() {
  return backend ? backend->stage().currentFrame() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kuis_inspect_label() {
  if (!backend || backend->frameLabel().empty()) return nullptr;
  return backend->frameLabel().c_str();
}

EMSCRIPTEN_KEEPALIVE const double* kuis_inspect_bounds(const char* name) {
  const kuis::StageObject* object = findObject(name);
  if (object == nullptr) return nullptr;
  const kuis::Rect r = object->stageBounds();
  const kuis::Letterbox& box = backend->letterbox();
  boundsAnswer[0] = box.offsetX + r.x * box.scale;
  boundsAnswer[1] = box.offsetY + r.y * box.scale;
  boundsAnswer[2] = r.w * box.scale;
  boundsAnswer[3] = r.h * box.scale;
  return boundsAnswer;
}

EMSCRIPTEN_KEEPALIVE const char* kuis_inspect_text(const char* name) {
  const kuis::StageObject* object = findObject(name);
  if (object == nullptr || object->kind() != kuis::ObjectKind::TextField) return nullptr;
  answer = object->text();
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int kuis_inspect_interstitial() {
  return backend && backend->interstitialShowing() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int kuis_inspect_visible(const char* name) {
  const kuis::StageObject* object = findObject(name);
  if (object == nullptr) return kuis::web::kInspectNotOnStage;
  return object->visible() ? kuis::web::kInspectVisible : kuis::web::kInspectHidden;
}

}  // extern "C"
