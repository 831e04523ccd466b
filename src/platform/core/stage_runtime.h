// StageRuntime: the core that every back end runs, the headless one too.
//
// It owns the scheduler, the timers, the seeded random source, the stage and
// its frame pacer, the touch routing and the ad layer's part in it and in
// redraws. A back end supplies only what is its own (the clock, sound,
// storage, lifecycle, log, the ad network) and the pixels: it calls in at
// the launch, when something is due, for input, and draws when needsDraw().
//
// Events run one at a time on the caller's thread, in time order. After each
// one the pacer resumes if the stage started moving, and an exit the app
// asked for ends the run there. Input and the host's own events first run
// what fell due before them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/ad_layer.h"
#include "platform/core/app_lifecycle.h"
#include "platform/core/frame_pacer.h"
#include "platform/core/no_feedback.h"
#include "platform/core/scheduled_timers.h"
#include "platform/core/scheduler.h"
#include "platform/core/seeded_random.h"
#include "platform/core/touch_points.h"
#include "platform/interfaces/platform.h"
#include "platform/stage/movie.h"
#include "platform/stage/stage_player.h"

namespace kuis {

struct StageRuntimeSettings {
  std::uint64_t seed = 1;
  int maxCatchUpFrames = 4;
  // The back end's monotonic clock in milliseconds, which the scheduler
  // follows. Unset, the clock is the scheduler's own: virtual time that moves
  // only as runUntil() moves it.
  std::function<double()> clock;
};

// What the back end brings. Not owned: each must outlive the runtime.
struct BackEndParts {
  SoundOutput& sound;
  Storage& storage;
  AppLifecycle& lifecycle;
  DebugLog& log;
  AdNetwork& ads;
  AdLayer* adLayer = nullptr;  // what the ads cover of the screen; null when nothing
  // Null for a back end that has none: then they do nothing.
  Haptics* haptics = nullptr;
  ScreenDescription* description = nullptr;
};

// A pointer's phases, as hosts report them; the page passes these numbers
// as they are (web_boundary.h).
enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

class StageRuntime {
 public:
  StageRuntime(std::shared_ptr<const Movie> movie, StageRuntimeSettings settings);
  ~StageRuntime();
  StageRuntime(const StageRuntime&) = delete;
  StageRuntime& operator=(const StageRuntime&) = delete;

  // The shared parts, for the back end's own (sounds, storage and ad events
  // are queued on the scheduler) and for tests.
  Scheduler& scheduler() { return scheduler_; }
  StagePlayer& stage() { return stage_; }
  SeededRandom& random() { return random_; }
  FramePacer& pacer() { return pacer_; }
  const FramePacer& pacer() const { return pacer_; }
  double now() const;  // the clock, ms

  // Hands over the back end's parts: once, before platform() and launch().
  void connect(const BackEndParts& parts);
  // The interfaces to hand to the game.
  Platform& platform();

  // The launch at now(): the frame grid starts there and the stage arrives
  // at frame 1.
  void launch();
  bool launched() const { return launched_; }
  // Whether the app has ended (it asked to exit); nothing runs after that.
  bool ended() const { return ended_; }

  // Runs every event due by untilMs, in time order, then moves the clock
  // there; stops where the app ends.
  void runUntil(double untilMs);
  void runDue() { runUntil(now()); }
  // Runs the earliest event due by untilMs, if any; says whether one ran.
  bool runNext(double untilMs);
  // An event of the host's own (sound passes it reports ended, load
  // progress), delivered now, after what fell due before it; also before the
  // launch, not after the end.
  void deliver(const std::function<void()>& event);

  // Where the ads and the stage lie on the screen, for touches.
  void setScreen(const ScreenLayout& screen);
  // A pointer's event now, at a point of the screen in its logical units.
  void pointer(PointerPhase phase, std::int64_t pointer, double x, double y);
  // The screen lost its input: every touch down ends where it last was.
  void cancelPointers();
  // A key-down now; says whether the app cancelled its default action.
  bool key(int keyCode);

  // Whether a timer of the game's has a tick to come (a countdown runs).
  bool timerPending() const { return timers_.pendingTimers() > 0; }

  // When to call in next: the earliest event due, if any.
  std::optional<double> nextWake();
  // Whether the screen shows an older picture than the stage and the ads
  // would now give.
  bool needsDraw() const;
  // The picture on the screen now shows the stage and the ads as they are.
  void drawn();
  // The screen lost its picture (resized, exposed): it needs a draw.
  void invalidate() { stale_ = true; }

 private:
  // The input's moment: what fell due before it runs first.
  bool beginInput();
  void endInput();
  void endIfAsked();

  std::shared_ptr<const Movie> movie_;
  StageRuntimeSettings settings_;
  Scheduler scheduler_;
  ScheduledTimerService timers_;
  SeededRandom random_;
  StagePlayer stage_;
  FramePacer pacer_;
  std::optional<BackEndParts> parts_;
  NoHaptics noHaptics_;
  NoScreenDescription noDescription_;
  std::optional<TouchPoints> touches_;
  std::optional<Platform> platform_;
  bool launched_ = false, ended_ = false;
  bool stale_ = true;
  std::uint64_t drawnStage_ = 0, drawnAds_ = 0;
};

}  // namespace kuis
