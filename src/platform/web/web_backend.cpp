/*
 * Connects the page's calls to the shared core and turns the core's needs back into requests to
 * the page. Entries that can run game logic end in afterEntry(), which handles the end of the app,
 * asks for the next wake and asks for an animation frame if the picture changed. wakeAsked and
 * drawAsked remember what the page has already been asked, so a request is not repeated while it
 * stands. Drawing happens only in draw(), when the page grants the frame.
 */
#include "platform/web/web_backend.h"

#include <algorithm>

#include "platform/core/stage_runtime.h"
#include "platform/core/standin_ad_network.h"
#include "platform/core/standin_ad_touches.h"
#include "platform/render/compositor.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_feedback.h"
#include "platform/web/web_host.h"
#include "platform/web/web_lifecycle.h"
#include "platform/web/web_sound_output.h"
#include "platform/web/web_storage.h"

namespace kuis {

namespace {

// Debug lines go to the page, which prints them on the console and keeps them.
class PageLog final : public DebugLog {
 public:
  void write(std::string_view line) override {
    kuis_host_log(line.data(), static_cast<int>(line.size()));
  }
};

// The core on the page's clock, which stands still while the page is hidden.
StageRuntimeSettings runtimeSettings(const WebBackendOptions& options) {
  StageRuntimeSettings settings;
  settings.seed = options.seed;
  settings.clock = [] { return kuis_host_now(); };
  return settings;
}

}  // namespace

// Member order matters: movie is set before the core and canvas that use it, and ads before
// adTouches. Destruction runs in reverse, so the parts go while the core and its scheduler still
// exist.
struct WebBackend::Impl {
  explicit Impl(std::shared_ptr<const Movie> m, const WebBackendOptions& options)
      : movie(std::move(m)),
        core(movie, runtimeSettings(options)),
        sound(core.scheduler(), *movie),
        ads(core.scheduler(), options.ads),
        adTouches(ads) {
    // Done in the body, when every part exists, including those declared after the ones in the
    // initializer list.
    core.connect(
        BackEndParts{sound, storage, lifecycle, log, ads, &adTouches, &haptics, &description});
  }

  std::shared_ptr<const Movie> movie;
  // The core first: every part below queues its events on its scheduler.
  StageRuntime core;
  WebSoundOutput sound;
  WebStorage storage;
  WebLifecycle lifecycle;
  PageLog log;
  StandinAdNetwork ads;
  StandinAdTouches adTouches;
  WebHaptics haptics;
  WebScreenDescription description;
  WebCanvas canvas{movie};
  Compositor compositor;
  ScreenGeometry screen;
  bool drawAsked = false;
  double wakeAsked = -1;
};

WebBackend::WebBackend(std::shared_ptr<const Movie> movie, WebBackendOptions options)
    : impl_(std::make_unique<Impl>(std::move(movie), options)) {
  // The movie is already in memory, so progress reads as complete until setLoadProgress() gives a
  // larger total.
  impl_->core.stage().setBytesLoaded(impl_->movie->totalBytes);
}

WebBackend::~WebBackend() = default;

Platform& WebBackend::platform() {
  return impl_->core.platform();
}
StagePlayer& WebBackend::stage() {
  return impl_->core.stage();
}

AdLayerState WebBackend::adState() const {
  return adLayerState(impl_->ads);
}

const std::string& WebBackend::frameLabel() const {
  // Static, so that the returned reference stays valid on a frame without a label.
  static const std::string none;
  const Label* label = impl_->movie->labelAt(impl_->core.stage().currentFrame());
  return label != nullptr ? label->name : none;
}

void WebBackend::launch() {
  if (impl_->core.launched()) return;
  impl_->core.launch();
  afterEntry();
}

void WebBackend::afterEntry() {
  Impl& m = *impl_;
  if (exited_) return;
  if (m.core.ended()) {
    // Set before the page is told, so the shutdown runs once and later entries return at the top.
    exited_ = true;
    m.sound.stopAll();
    kuis_host_wake_at(-1);
    kuis_host_exit();
    return;
  }
  const std::optional<double> due = m.core.nextWake();
  // -1 stands for no wake. It is sent too when an earlier wake is no longer needed, as it then
  // differs from wakeAsked.
  const double wake = due ? *due : -1;
  if (wake != m.wakeAsked) {
    m.wakeAsked = wake;
    kuis_host_wake_at(wake);
  }
  if (!m.drawAsked && m.core.needsDraw()) {
    m.drawAsked = true;
    kuis_host_request_draw();
  }
}

void WebBackend::wake() {
  Impl& m = *impl_;
  // Without this, a next wake at the same time as the last would look already asked for and never
  // reach the page.
  m.wakeAsked = -1;  // the page's wake has been used
  m.core.runDue();
  afterEntry();
}

bool WebBackend::draw() {
  Impl& m = *impl_;
  // Cleared even if nothing can be drawn yet, because the granted frame is used up; otherwise no
  // later change could ask for another.
  m.drawAsked = false;
  if (exited_ || !m.core.launched() || m.screen.pixelW <= 0 || m.screen.pixelH <= 0) return false;
  m.canvas.reset();
  const bool drew = m.compositor.draw(m.canvas, m.core.stage(), adState(), m.screen);
  // Tells the core after the drawing that the picture has been shown, so needsDraw() is judged
  // afresh from here.
  m.core.drawn();
  return drew;
}

void WebBackend::pointer(PointerPhase phase, std::int64_t id, double x, double y) {
  impl_->core.pointer(phase, id, x, y);
  afterEntry();
}

bool WebBackend::key(int keyCode) {
  const bool cancelled = impl_->core.key(keyCode);
  afterEntry();
  return cancelled;
}

// Refits the stage to the new viewport and gives the core the same layout, so that drawing and
// input agree. It asks for a frame itself instead of going through afterEntry(), so the redraw
// does not depend on needsDraw().
void WebBackend::resize(const Viewport& v) {
  Impl& m = *impl_;
  m.screen = fitScreen(*m.movie, v.width, v.height, v.pixelWidth, v.pixelHeight, v.pixelRatio,
                       SafeInsets{v.safeTop, v.safeRight, v.safeBottom, v.safeLeft});
  box_ = m.screen.box;
  m.core.setScreen(ScreenLayout{m.screen.adArea, box_});
  // A canvas whose size was set has lost its pixels.
  m.compositor.invalidate();
  m.core.invalidate();
  if (!m.drawAsked) {
    m.drawAsked = true;
    kuis_host_request_draw();
  }
}

void WebBackend::soundEnded(int channel) {
  Impl& m = *impl_;
  // Its notice is queued at the moment the page reported it, and runs with
  // whatever else is due by then.
  m.core.deliver([&m, channel] { m.sound.ended(channel); });
  wake();
}

void WebBackend::soundFailed(int channel) {
  Impl& m = *impl_;
  // Unlike soundEnded(), this runs no due events itself; afterEntry() asks the page for whatever
  // wake the core now needs.
  m.core.deliver([&m, channel] { m.sound.failed(channel); });
  afterEntry();
}

bool WebBackend::timerPending() const {
  return impl_->core.timerPending();
}

void WebBackend::setLoadProgress(double loaded, double total) {
  Impl& m = *impl_;
  // Delivered through the core like other events, not set on the spot. Both values change in one
  // callback, so no other event sees a new total with an old count.
  m.core.deliver([&m, loaded, total] {
    m.core.stage().setBytesTotal(total);
    m.core.stage().setBytesLoaded(loaded);
  });
  afterEntry();
}

}  // namespace kuis
