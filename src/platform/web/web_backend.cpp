#include "platform/web/web_backend.h"

#include <cmath>

#include "platform/core/frame_pacer.h"
#include "platform/render/stage_repainter.h"
#include "platform/render/touch_points.h"
#include "platform/core/scheduled_timers.h"
#include "platform/core/scheduler.h"
#include "platform/core/seeded_random.h"
#include "platform/core/standin_ad_network.h"
#include "platform/web/web_canvas.h"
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

}  // namespace

struct WebBackend::Impl {
  explicit Impl(std::shared_ptr<const Movie> m, const WebBackendOptions& options)
      : movie(std::move(m)),
        timers(scheduler),
        random(options.seed),
        sound(scheduler, *movie),
        ads(scheduler, options.ads),
        stage(movie),
        pacer(scheduler, stage, [] { return kuis_host_now(); }),
        touches(stage, &ads),
        platform{stage, timers, random, sound, storage, lifecycle, log, ads} {}

  std::shared_ptr<const Movie> movie;
  Scheduler scheduler;
  ScheduledTimerService timers;
  SeededRandom random;
  WebSoundOutput sound;
  WebStorage storage;
  WebLifecycle lifecycle;
  PageLog log;
  StandinAdNetwork ads;
  StagePlayer stage;
  FramePacer pacer;
  TouchPoints touches;
  Platform platform;
  WebCanvas canvas{movie};
  StageRepainter repainter;
  ScreenGeometry screen;
  std::uint64_t drawnRevision = 0;
  std::optional<AdLayerState> drawnAds;
  bool drawAsked = false;
  double wakeAsked = -1;
};

WebBackend::WebBackend(std::shared_ptr<const Movie> movie, WebBackendOptions options)
    : impl_(std::make_unique<Impl>(std::move(movie), options)) {
  impl_->stage.setBytesLoaded(impl_->movie->totalBytes);
}

WebBackend::~WebBackend() = default;

Platform& WebBackend::platform() {
  return impl_->platform;
}
StagePlayer& WebBackend::stage() {
  return impl_->stage;
}

double WebBackend::now() const {
  return kuis_host_now();
}

AdLayerState WebBackend::adState() const {
  return adLayerState(impl_->ads);
}

const std::string& WebBackend::frameLabel() const {
  static const std::string none;
  const Label* label = impl_->movie->labelAt(impl_->stage.currentFrame());
  return label != nullptr ? label->name : none;
}

void WebBackend::launch() {
  if (launched_) return;
  launched_ = true;
  Impl& m = *impl_;
  const double start = now();
  m.scheduler.advanceClock(start);
  m.stage.start();
  m.pacer.launch(start);
  afterEntry();
}

void WebBackend::afterEntry() {
  Impl& m = *impl_;
  if (m.lifecycle.exitRequested() && !exited_) {
    exited_ = true;
    m.pacer.halt();
    m.sound.stopAll();
    kuis_host_wake_at(-1);
    kuis_host_exit();
    return;
  }
  if (exited_) return;
  m.pacer.resume();
  const std::optional<double> due = m.scheduler.nextDue();
  const double wake = due ? *due : -1;
  if (wake != m.wakeAsked) {
    m.wakeAsked = wake;
    kuis_host_wake_at(wake);
  }
  if (!m.drawAsked &&
      (m.stage.revision() != m.drawnRevision || !m.drawnAds || !(*m.drawnAds == adState()))) {
    m.drawAsked = true;
    kuis_host_request_draw();
  }
}

void WebBackend::wake() {
  if (exited_ || !launched_) return;
  Impl& m = *impl_;
  m.wakeAsked = -1;  // the page's wake has been used
  // Asked after each event: a timer or an ad event that set the stage moving
  // has its ticks resume from its own due time.
  m.scheduler.runUntil(now(), [&m] {
    m.pacer.resume();
    return m.lifecycle.exitRequested();
  });
  afterEntry();
}

bool WebBackend::draw() {
  Impl& m = *impl_;
  m.drawAsked = false;
  if (exited_ || !launched_ || m.screen.pixelW <= 0 || m.screen.pixelH <= 0) return false;
  m.canvas.reset();
  const AdLayerState ads = adState();
  const bool drew = m.repainter.draw(m.canvas, m.stage, ads, m.screen);
  m.drawnRevision = m.stage.revision();
  m.drawnAds = ads;
  return drew;
}

void WebBackend::pointer(PointerPhase phase, std::int64_t id, double x, double y) {
  if (exited_ || !launched_) return;
  Impl& m = *impl_;
  // Whatever fell due before this event happens before it.
  m.scheduler.runUntil(now(), [&m] {
    m.pacer.resume();
    return m.lifecycle.exitRequested();
  });
  if (!m.lifecycle.exitRequested()) {
    m.scheduler.advanceClock(now());
    switch (phase) {
      case PointerPhase::Down:
        m.touches.begin(id, x, y);
        break;
      case PointerPhase::Move:
        m.touches.move(id, x, y);
        break;
      case PointerPhase::Up:
        m.touches.end(id, x, y);
        break;
      case PointerPhase::Cancel:
        m.touches.cancel(id);
        break;
    }
  }
  afterEntry();
}

bool WebBackend::key(int keyCode) {
  if (exited_ || !launched_) return false;
  const bool cancelled = impl_->lifecycle.keyDown(keyCode);
  afterEntry();
  return cancelled;
}

void WebBackend::resize(const Viewport& v) {
  Impl& m = *impl_;
  const double safeW = std::max(1.0, v.width - v.safeLeft - v.safeRight);
  const double safeH = std::max(1.0, v.height - v.safeTop - v.safeBottom);
  box_ = Letterbox::fit(m.movie->width, m.movie->height, safeW, safeH);
  box_.offsetX += v.safeLeft;
  box_.offsetY += v.safeTop;
  m.screen.pixelW = v.pixelWidth;
  m.screen.pixelH = v.pixelHeight;
  m.screen.pixelRatio = v.pixelRatio;
  m.screen.box = box_;
  m.screen.adArea = Rect{v.safeLeft, v.safeTop, safeW, safeH};
  m.touches.setScreen(m.screen.adArea, box_);
  // A canvas whose size was set has lost its pixels.
  m.repainter.invalidate();
  if (!m.drawAsked) {
    m.drawAsked = true;
    kuis_host_request_draw();
  }
}

void WebBackend::soundEnded(int channel) {
  impl_->sound.ended(channel);
  wake();
}

void WebBackend::soundFailed(int channel) {
  impl_->sound.failed(channel);
  afterEntry();
}

void WebBackend::setLoadProgress(double loaded, double total) {
  impl_->stage.setBytesTotal(total);
  impl_->stage.setBytesLoaded(loaded);
  afterEntry();
}

}  // namespace kuis
