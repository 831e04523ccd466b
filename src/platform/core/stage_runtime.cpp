#include "platform/core/stage_runtime.h"

#include <stdexcept>
#include <utility>

namespace kuis {

StageRuntime::StageRuntime(std::shared_ptr<const Movie> movie, StageRuntimeSettings settings)
    : movie_(std::move(movie)),
      settings_(std::move(settings)),
      timers_(scheduler_),
      random_(settings_.seed),
      stage_(movie_),
      pacer_(
          scheduler_, stage_, [this] { return now(); }, settings_.maxCatchUpFrames) {}

StageRuntime::~StageRuntime() = default;

double StageRuntime::now() const {
  return settings_.clock ? settings_.clock() : scheduler_.now();
}

void StageRuntime::connect(const BackEndParts& parts) {
  if (parts_) throw std::logic_error("StageRuntime: connect() twice");
  parts_.emplace(parts);
  touches_.emplace(stage_, parts.adLayer);
  platform_.emplace(Platform{
      stage_, timers_, random_, parts.sound, parts.storage, parts.lifecycle, parts.log, parts.ads,
      parts.haptics ? *parts.haptics : static_cast<Haptics&>(noHaptics_),
      parts.description ? *parts.description : static_cast<ScreenDescription&>(noDescription_)});
}

Platform& StageRuntime::platform() {
  if (!platform_) throw std::logic_error("StageRuntime: platform() before connect()");
  return *platform_;
}

void StageRuntime::launch() {
  if (!parts_) throw std::logic_error("StageRuntime: launch() before connect()");
  if (launched_) return;
  launched_ = true;
  const double start = now();
  scheduler_.advanceClock(start);
  // Tick 1 is queued before frame 1's action runs, so that whatever that
  // action schedules for the same moment comes after it.
  pacer_.launch(start);
  stage_.start();
  endIfAsked();
}

void StageRuntime::endIfAsked() {
  if (ended_ || !parts_ || !parts_->lifecycle.exitRequested()) return;
  ended_ = true;
  pacer_.halt();
}

void StageRuntime::runUntil(double untilMs) {
  if (!launched_ || ended_) return;
  // For changes made between calls (a test, a tool).
  pacer_.resume();
  scheduler_.runUntil(untilMs, [this] {
    // A timer or an ad event that set the stage moving has its ticks resume
    // from its own due time.
    pacer_.resumeAfterEvent();
    endIfAsked();
    return ended_;
  });
  if (!ended_) pacer_.resume();
}

bool StageRuntime::runNext(double untilMs) {
  if (!launched_ || ended_) return false;
  pacer_.resume();
  if (!scheduler_.runNext(untilMs)) return false;
  pacer_.resumeAfterEvent();
  endIfAsked();
  return true;
}

bool StageRuntime::beginInput() {
  if (!launched_ || ended_) return false;
  // Whatever fell due before the input happens before it; what falls due at
  // its very moment comes after it.
  const double at = now();
  pacer_.resume();
  scheduler_.runBefore(at, [this] {
    pacer_.resumeAfterEvent();
    endIfAsked();
    return ended_;
  });
  return !ended_;
}

void StageRuntime::endInput() {
  endIfAsked();
  if (!ended_) pacer_.resume();
}

void StageRuntime::deliver(const std::function<void()>& event) {
  if (ended_) return;
  // Before the launch (load progress of a movie still arriving) nothing is due yet.
  if (launched_ && !beginInput()) return;
  event();
  endInput();
}

void StageRuntime::setScreen(const ScreenLayout& screen) {
  if (touches_) touches_->setScreen(screen);
}

void StageRuntime::pointer(PointerPhase phase, std::int64_t pointer, double x, double y) {
  if (!beginInput()) return;
  switch (phase) {
    case PointerPhase::Down:
      touches_->begin(pointer, x, y);
      break;
    case PointerPhase::Move:
      touches_->move(pointer, x, y);
      break;
    case PointerPhase::Up:
      touches_->end(pointer, x, y);
      break;
    case PointerPhase::Cancel:
      touches_->cancel(pointer);
      break;
  }
  endInput();
}

void StageRuntime::cancelPointers() {
  if (!beginInput()) return;
  touches_->cancelAll();
  endInput();
}

bool StageRuntime::key(int keyCode) {
  if (!beginInput()) return false;
  const bool cancelled = parts_->lifecycle.keyDown(keyCode);
  endInput();
  return cancelled;
}

std::optional<double> StageRuntime::nextWake() {
  if (!launched_ || ended_) return std::nullopt;
  return scheduler_.nextDue();
}

bool StageRuntime::needsDraw() const {
  if (!launched_ || ended_) return false;
  const AdLayer* ads = parts_->adLayer;
  return stale_ || stage_.revision() != drawnStage_ ||
         (ads != nullptr && ads->revision() != drawnAds_);
}

void StageRuntime::drawn() {
  stale_ = false;
  drawnStage_ = stage_.revision();
  if (parts_ && parts_->adLayer != nullptr) drawnAds_ = parts_->adLayer->revision();
}

}  // namespace kuis
