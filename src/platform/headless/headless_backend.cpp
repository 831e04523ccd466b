// The headless back end: the platform on a virtual clock, for tests and tools.
//
// Implements every platform interface: frame ticks, timers, sound completions
// and ad events all go through one Scheduler whose clock only moves when the
// driver advances it; input is delivered at the current virtual time. Leaves
// out drawing. Depends on the stage player and the shared platform parts.
#include "platform/headless/headless_backend.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "platform/core/directory_storage.h"
#include "platform/headless/headless_lifecycle.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/recording_log.h"
#include "platform/headless/recording_storage.h"
#include "platform/core/no_ad_network.h"
#include "platform/core/scheduled_timers.h"
#include "platform/core/scheduler.h"
#include "platform/core/seeded_random.h"
#include "platform/core/standin_ad_network.h"

namespace kuis {

void Transcript::add(double timeMs, const std::string& body) {
  if (!enabled_) return;
  // A hair of tolerance so that a time computed as 125 - 1e-13 still reads 125.
  const auto wholeMs = static_cast<std::int64_t>(std::floor(timeMs + 1e-6));
  std::string line = std::to_string(wholeMs);
  line += ' ';
  line += body;
  if (sink_ != nullptr) *sink_ << line << '\n';
  lines_.push_back(std::move(line));
}

std::string quoteText(const std::string& text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  for (char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

namespace {

// The movie as the player should see it. Load progress is reported against
// the movie's totalBytes, so a set loadTotal (or a movie that reports no size
// at all) needs a copy with that total; every other run shares the movie.
std::shared_ptr<const Movie> movieForRun(std::shared_ptr<const Movie> movie,
                                         const HeadlessOptions& options) {
  double total = movie->totalBytes;
  if (options.loadTotal > 0) {
    total = options.loadTotal;
  } else if (!(total > 0)) {
    total = 1;  // so that "all loaded" is 1 of 1, never 0 of 0
  }
  if (total == movie->totalBytes) return movie;
  auto copy = std::make_shared<Movie>(*movie);
  copy->totalBytes = total;
  copy->index = nullptr;  // the original's index may point into the original
  return copy;
}

std::unique_ptr<AdNetwork> makeAdNetwork(Scheduler& scheduler, const HeadlessOptions& options) {
  StandinAdSettings settings;
  settings.readyDelayMs = options.adReadyMs;
  switch (options.ads) {
    case HeadlessOptions::Ads::Unsupported:
      return std::make_unique<NoAdNetwork>();
    case HeadlessOptions::Ads::Ready:
      settings.delivery = StandinAdSettings::Delivery::Ready;
      break;
    case HeadlessOptions::Ads::Never:
      settings.delivery = StandinAdSettings::Delivery::Never;
      break;
    case HeadlessOptions::Ads::Failing:
      settings.delivery = StandinAdSettings::Delivery::Failing;
      break;
  }
  return std::make_unique<StandinAdNetwork>(scheduler, settings);
}

}  // namespace

struct HeadlessBackend::Impl final : StageObserver, AdNetworkObserver {
  Impl(std::shared_ptr<const Movie> movieIn, HeadlessOptions optionsIn)
      : options(std::move(optionsIn)),
        movie(movieForRun(std::move(movieIn), options)),
        record(options.record),
        stage(movie),
        timers(scheduler),
        random(options.seed),
        sound(scheduler, *movie, recorder()),
        directory(options.storageDir, DirectoryStorage::Options{options.syncStorage}),
        storage(directory, scheduler, recorder()),
        lifecycle([this] { exit(); }),
        log(scheduler, recorder()),
        ads(makeAdNetwork(scheduler, options)),
        platform{stage, timers, random, sound, storage, lifecycle, log, *ads} {
    transcript.setEnabled(record);
    stage.setObserver(this);
    if (StandinAdNetwork* standin = standinAds()) {
      standin->setObserver(this);
    } else {
      static_cast<NoAdNetwork&>(*ads).setObserver(this);
    }
  }

  ~Impl() override {
    stage.setObserver(nullptr);
    scheduler.cancel(nextFrame);
  }

  // makeAdNetwork makes the stand-in for every setting but Unsupported.
  StandinAdNetwork* standinAds() {
    if (options.ads == HeadlessOptions::Ads::Unsupported) return nullptr;
    return static_cast<StandinAdNetwork*>(ads.get());
  }

  Transcript* recorder() { return record ? &transcript : nullptr; }

  double frameTime(std::int64_t k) const {
    // k * 1000 / rate rather than k * period: exact whenever the time is whole.
    return static_cast<double>(k) * 1000.0 / movie->frameRate;
  }

  void scheduleFrame(std::int64_t k) {
    nextFrame = scheduler.schedule(frameTime(k), [this, k] { frameTick(k); });
  }

  void frameTick(std::int64_t k) {
    scheduleFrame(k + 1);
    // Loaded bytes grow before the frame, so its tick listeners see them.
    const double total = stage.bytesTotal();
    if (options.loadTotal > 0) {
      const double loaded = static_cast<double>(k) * options.loadStep;
      stage.setBytesLoaded(loaded < total ? loaded : total);
    } else {
      stage.setBytesLoaded(total);
    }
    stage.advanceFrame();
  }

  void exit() {
    exited = true;
    scheduler.cancel(nextFrame);
    if (record) transcript.add(scheduler.now(), "exit");
  }

  void requireLaunched(const char* what) const {
    if (!launched)
      throw std::logic_error(std::string("HeadlessBackend: ") + what + " before launch()");
  }

  // StageObserver: what the logic did to the stage.
  void arrived(int frame) override {
    if (record && (stage.hasFrameAction(frame) || movie->labelAt(frame) != nullptr)) {
      const Label* label = movie->labelAt(frame);
      transcript.add(scheduler.now(), "frame " + std::to_string(frame) + ' ' +
                                          (label != nullptr ? label->name : std::string("-")));
    }
    if (extra != nullptr) extra->arrived(frame);
  }
  void textSet(const StageObject& object) override {
    if (record) {
      transcript.add(scheduler.now(), "text " + object.name() + ' ' + quoteText(object.text()));
    }
    if (extra != nullptr) extra->textSet(object);
  }
  void visibilitySet(const StageObject& object) override {
    if (record) {
      transcript.add(scheduler.now(), (object.visible() ? "show " : "hide ") + object.name());
    }
    if (extra != nullptr) extra->visibilitySet(object);
  }
  void pictureSet(const StageObject& object) override {
    if (record) {
      transcript.add(scheduler.now(), "picture " + object.name() + ' ' + object.heldPicture());
    }
    if (extra != nullptr) extra->pictureSet(object);
  }

  // AdNetworkObserver: calls on the network and its events.
  void adCalled(AdCall call, std::string_view arg) override {
    if (!record) return;
    std::string body = "ad ";
    body += adCallName(call);
    // Only the unit is part of a call's line; listener ids are ours, not the app's.
    if (call == AdCall::SetAdUnit) {
      body += ' ';
      body += arg;
    }
    transcript.add(scheduler.now(), body);
  }
  void adEvent(const AdEvent& event) override {
    if (record && event.kind == AdEventKind::InterstitialReady) {
      transcript.add(scheduler.now(), "ad interstitialReady");
    }
  }

  HeadlessOptions options;
  std::shared_ptr<const Movie> movie;
  bool record;
  Transcript transcript;
  Scheduler scheduler;
  StagePlayer stage;
  ScheduledTimerService timers;
  SeededRandom random;
  HeadlessSoundOutput sound;
  DirectoryStorage directory;
  RecordingStorage storage;
  HeadlessLifecycle lifecycle;
  RecordingLog log;
  std::unique_ptr<AdNetwork> ads;
  Platform platform;
  StageObserver* extra = nullptr;
  Scheduler::EventId nextFrame = 0;
  bool launched = false;
  bool exited = false;
};

HeadlessBackend::HeadlessBackend(std::shared_ptr<const Movie> movie, HeadlessOptions options)
    : impl_(std::make_unique<Impl>(std::move(movie), std::move(options))) {}

HeadlessBackend::~HeadlessBackend() = default;

Platform& HeadlessBackend::platform() {
  return impl_->platform;
}
StagePlayer& HeadlessBackend::stage() {
  return impl_->stage;
}
Transcript& HeadlessBackend::transcript() {
  return impl_->transcript;
}

void HeadlessBackend::launch() {
  if (impl_->launched) throw std::logic_error("HeadlessBackend: launch() twice");
  impl_->launched = true;
  impl_->scheduleFrame(1);
  impl_->stage.start();
}

bool HeadlessBackend::launched() const {
  return impl_->launched;
}
double HeadlessBackend::now() const {
  return impl_->scheduler.now();
}

void HeadlessBackend::advanceBy(double ms) {
  impl_->requireLaunched("advanceBy()");
  if (impl_->exited) return;
  impl_->scheduler.runUntil(impl_->scheduler.now() + ms, [this] { return impl_->exited; });
}

bool HeadlessBackend::advanceUntil(const std::function<bool()>& done, double maxMs) {
  impl_->requireLaunched("advanceUntil()");
  if (impl_->exited) return false;
  const double deadline = impl_->scheduler.now() + maxMs;
  while (impl_->scheduler.runNext(deadline)) {
    if (done()) return true;
    if (impl_->exited) return false;
  }
  impl_->scheduler.advanceClock(deadline);
  return false;
}

void HeadlessBackend::touch(TouchPhase phase, double x, double y) {
  impl_->requireLaunched("touch()");
  if (impl_->exited) return;
  impl_->stage.touch(phase, x, y);
}

void HeadlessBackend::keyDown(int keyCode) {
  impl_->requireLaunched("keyDown()");
  if (impl_->exited) return;
  impl_->lifecycle.keyDown(keyCode);
}

bool HeadlessBackend::exited() const {
  return impl_->exited;
}

void HeadlessBackend::queueDraws(const std::vector<double>& draws) {
  impl_->random.force(draws);
}

int HeadlessBackend::soundsPlaying() const {
  return impl_->sound.playingCount();
}
double HeadlessBackend::masterVolume() const {
  return impl_->sound.masterVolume();
}
bool HeadlessBackend::keptAwake() const {
  return impl_->lifecycle.keptAwake();
}
bool HeadlessBackend::touchPointsUsed() const {
  return impl_->lifecycle.touchPointsUsed();
}

Scheduler& HeadlessBackend::scheduler() {
  return impl_->scheduler;
}
DirectoryStorage& HeadlessBackend::directoryStorage() {
  return impl_->directory;
}
StandinAdNetwork* HeadlessBackend::standinAds() {
  return impl_->standinAds();
}
void HeadlessBackend::setStageObserver(StageObserver* observer) {
  impl_->extra = observer;
}

}  // namespace kuis
