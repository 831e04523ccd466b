#include "platform/headless/headless_backend.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/directory_storage.h"
#include "platform/core/no_ad_network.h"
#include "platform/core/scheduler.h"
#include "platform/core/stage_runtime.h"
#include "platform/core/standin_ad_network.h"
#include "platform/core/standin_ad_touches.h"
#include "platform/headless/headless_feedback.h"
#include "platform/headless/headless_lifecycle.h"
#include "platform/headless/headless_sound.h"
#include "platform/headless/recording_log.h"
#include "platform/headless/recording_storage.h"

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

// The core on the virtual clock (no clock of its own: the scheduler's time).
StageRuntimeSettings runtimeSettings(const HeadlessOptions& options) {
  StageRuntimeSettings settings;
  settings.seed = options.seed;
  return settings;
}

// The stand-in's settings for a run that has it; none for Unsupported.
std::optional<StandinAdSettings> standinSettings(const HeadlessOptions& options) {
  StandinAdSettings settings;
  settings.readyDelayMs = options.adReadyMs;
  switch (options.ads) {
    case HeadlessOptions::Ads::Unsupported:
      return std::nullopt;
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
  return settings;
}

}  // namespace

struct HeadlessBackend::Impl final : StageObserver, AdNetworkObserver {
  Impl(std::shared_ptr<const Movie> movieIn, HeadlessOptions optionsIn)
      : options(std::move(optionsIn)),
        movie(movieForRun(std::move(movieIn), options)),
        record(options.record),
        core(movie, runtimeSettings(options)),
        sound(core.scheduler(), *movie, recorder()),
        directory(options.storageDir, DirectoryStorage::Options{options.syncStorage}),
        storage(directory, core.scheduler(), recorder()),
        lifecycle([this] { exit(); }),
        log(core.scheduler(), recorder()),
        haptics(core.scheduler()) {
    transcript.setEnabled(record);
    core.stage().setObserver(this);
    if (std::optional<StandinAdSettings> settings = standinSettings(options)) {
      standin.emplace(core.scheduler(), *settings);
      standin->setObserver(this);
      adTouches.emplace(*standin);
    } else {
      noAds.setObserver(this);
    }
    AdNetwork& ads = standin ? static_cast<AdNetwork&>(*standin) : noAds;
    core.connect(BackEndParts{sound, storage, lifecycle, log, ads,
                              adTouches ? &*adTouches : nullptr, &haptics, &description});
    // The screen is the stage itself, at one screen unit per stage unit: a
    // touch's point is its stage point, and the ads lie where they would on
    // a screen of the stage's shape.
    core.setScreen(ScreenLayout{Rect{0, 0, movie->width, movie->height}, Letterbox{}});
    // Loaded bytes grow before each frame, so its tick listeners see them.
    core.pacer().setBeforeTick([this](std::int64_t k) {
      StagePlayer& stage = core.stage();
      const double total = stage.bytesTotal();
      if (options.loadTotal > 0) {
        const double loaded = static_cast<double>(k) * options.loadStep;
        stage.setBytesLoaded(loaded < total ? loaded : total);
      } else {
        stage.setBytesLoaded(total);
      }
    });
  }

  ~Impl() override { core.stage().setObserver(nullptr); }

  StandinAdNetwork* standinAds() { return standin ? &*standin : nullptr; }

  Transcript* recorder() { return record ? &transcript : nullptr; }
  double now() const { return core.now(); }

  void exit() {
    if (record) transcript.add(now(), "exit");
  }

  void requireLaunched(const char* what) const {
    if (!core.launched())
      throw std::logic_error(std::string("HeadlessBackend: ") + what + " before launch()");
  }

  // StageObserver: what the logic did to the stage.
  void arrived(int frame) override {
    if (record && (core.stage().hasFrameAction(frame) || movie->labelAt(frame) != nullptr)) {
      const Label* label = movie->labelAt(frame);
      transcript.add(now(), "frame " + std::to_string(frame) + ' ' +
                                (label != nullptr ? label->name : std::string("-")));
    }
    if (extra != nullptr) extra->arrived(frame);
  }
  void textSet(const StageObject& object) override {
    if (record) transcript.add(now(), "text " + object.name() + ' ' + quoteText(object.text()));
    if (extra != nullptr) extra->textSet(object);
  }
  void visibilitySet(const StageObject& object) override {
    if (record) transcript.add(now(), (object.visible() ? "show " : "hide ") + object.name());
    if (extra != nullptr) extra->visibilitySet(object);
  }
  void pictureSet(const StageObject& object) override {
    if (record && (options.everyPictureCall || pictureChanged(object))) {
      transcript.add(now(), "picture " + object.name() + ' ' + object.heldPicture());
    }
    if (extra != nullptr) extra->pictureSet(object);
  }
  // Whether the object holds another picture than at its last line: the
  // logic asks the ball for its drag picture at every move of a drag.
  bool pictureChanged(const StageObject& object) {
    HeldPicture& last = lastPictures[object.name()];
    const bool changed = last.serial != object.serial() || last.picture != object.heldPicture();
    last = HeldPicture{object.serial(), object.heldPicture()};
    return changed;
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
    transcript.add(now(), body);
  }
  void adEvent(const AdEvent& event) override {
    if (record && event.kind == AdEventKind::InterstitialReady) {
      transcript.add(now(), "ad interstitialReady");
    }
  }

  HeadlessOptions options;
  std::shared_ptr<const Movie> movie;
  bool record;
  Transcript transcript;
  // The core first: every part below queues its events on its scheduler.
  StageRuntime core;
  HeadlessSoundOutput sound;
  DirectoryStorage directory;
  RecordingStorage storage;
  HeadlessLifecycle lifecycle;
  RecordingLog log;
  // The stand-in for every ads setting but Unsupported, which has none.
  NoAdNetwork noAds;
  std::optional<StandinAdNetwork> standin;
  RecordingHaptics haptics;
  RecordingScreenDescription description;
  std::optional<StandinAdTouches> adTouches;
  StageObserver* extra = nullptr;
  // The picture each name's object held at its last picture line.
  struct HeldPicture {
    std::uint64_t serial = 0;
    std::string picture;
  };
  std::unordered_map<std::string, HeldPicture> lastPictures;
};

HeadlessBackend::HeadlessBackend(std::shared_ptr<const Movie> movie, HeadlessOptions options)
    : impl_(std::make_unique<Impl>(std::move(movie), std::move(options))) {}

HeadlessBackend::~HeadlessBackend() = default;

Platform& HeadlessBackend::platform() {
  return impl_->core.platform();
}
StagePlayer& HeadlessBackend::stage() {
  return impl_->core.stage();
}
Transcript& HeadlessBackend::transcript() {
  return impl_->transcript;
}

void HeadlessBackend::launch() {
  if (impl_->core.launched()) throw std::logic_error("HeadlessBackend: launch() twice");
  impl_->core.launch();
}

bool HeadlessBackend::launched() const {
  return impl_->core.launched();
}
double HeadlessBackend::now() const {
  return impl_->now();
}

void HeadlessBackend::advanceBy(double ms) {
  impl_->requireLaunched("advanceBy()");
  impl_->core.runUntil(impl_->now() + ms);
}

bool HeadlessBackend::advanceUntil(const std::function<bool()>& done, double maxMs) {
  impl_->requireLaunched("advanceUntil()");
  StageRuntime& core = impl_->core;
  if (core.ended()) return false;
  const double deadline = impl_->now() + maxMs;
  while (core.runNext(deadline)) {
    if (done()) return true;
    if (core.ended()) return false;
  }
  core.runUntil(deadline);
  return false;
}

void HeadlessBackend::touch(TouchPhase phase, double x, double y) {
  impl_->requireLaunched("touch()");
  // One pointer, as a single finger or the desktop's mouse.
  const PointerPhase pointer = phase == TouchPhase::Begin  ? PointerPhase::Down
                               : phase == TouchPhase::Move ? PointerPhase::Move
                                                           : PointerPhase::Up;
  impl_->core.pointer(pointer, 0, x, y);
}

void HeadlessBackend::keyDown(int keyCode) {
  impl_->requireLaunched("keyDown()");
  impl_->core.key(keyCode);
}

bool HeadlessBackend::exited() const {
  return impl_->lifecycle.exitRequested();
}

void HeadlessBackend::queueDraws(const std::vector<double>& draws) {
  impl_->core.random().force(draws);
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
  return impl_->core.scheduler();
}
StageRuntime& HeadlessBackend::core() {
  return impl_->core;
}
DirectoryStorage& HeadlessBackend::directoryStorage() {
  return impl_->directory;
}
const std::vector<HapticPulse>& HeadlessBackend::pulses() const {
  return impl_->haptics.pulses();
}

const std::vector<std::string>& HeadlessBackend::descriptions() const {
  return impl_->description.said();
}

bool HeadlessBackend::muted() const {
  return impl_->sound.muted();
}

StandinAdNetwork* HeadlessBackend::standinAds() {
  return impl_->standinAds();
}
void HeadlessBackend::setStageObserver(StageObserver* observer) {
  impl_->extra = observer;
}

}  // namespace kuis
