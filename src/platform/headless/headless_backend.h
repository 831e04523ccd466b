// The headless back end, for tests and tools: the shipped core (StageRuntime:
// frame pacing, timers, random source, touch routing, the ad layer), as on
// the desktop and in the browser, on a virtual clock that moves only when
// the driver advances it.
//
// Implements what is its own: the clock, sound output (passes that last
// their assets' lengths), private storage (a real directory, recorded),
// lifecycle, debug log, the stand-in ad network or none, and the transcript.
// The screen is the stage at one unit per unit. Leaves out: drawing.
// Every event (frame ticks, timer ticks, touches, keys, sound completions, ad
// events) is delivered in time order, one at a time, on the calling thread;
// events due at the same time go in the order they were scheduled. The same
// inputs and seed give the same run, byte for byte.
//
// What the logic did is recorded as transcript lines "T WORD ..." (T the
// virtual time in whole milliseconds):
//   T frame N LABEL            arrival at a frame that has an action or a label ("-" if none)
//   T text NAME "TEXT"         T show NAME   T hide NAME   T picture NAME PIC
//   T sound play ASSET         T sound stopall              T volume V
//   T file create "TEXT"       T file write "TEXT"          T log "LINE"
//   T ad CALL [ARG]            T ad interstitialReady       T exit
// TEXT is quoted with \" \\ \n \r \t escapes. A picture line comes when the
// logic changes the picture an object holds, not at every call that asks for
// the one it holds already (HeadlessOptions::everyPictureCall for one at
// every call).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless_feedback.h"
#include "platform/interfaces/platform.h"
#include "platform/stage/movie.h"
#include "platform/stage/stage_player.h"

namespace kuis {

class DirectoryStorage;
class Scheduler;
class StageRuntime;
class StandinAdNetwork;

struct HeadlessOptions {
  std::filesystem::path storageDir;  // the app's private directory; must exist
  std::uint64_t seed = 1;
  // Load progress: with loadTotal > 0 the movie reports that many bytes and
  // loadStep more loaded at each frame tick; otherwise all of it at the first tick.
  double loadTotal = 0;
  double loadStep = 0;
  enum class Ads { Unsupported, Ready, Never, Failing };
  Ads ads = Ads::Unsupported;
  double adReadyMs = 0;  // with Ads::Ready: an interstitial is ready this long after its prefetch
  bool record = true;    // keep transcript lines (off for fast bot runs)
  // Flush storage writes to the device (fsync). Off for fast bot runs, where
  // durability does not matter.
  bool syncStorage = true;
  // A picture line at every call that asks an object for a picture, even the
  // one it holds already (the old form of the transcript; a move of the ball
  // then shows as one line).
  bool everyPictureCall = false;
};

// Transcript lines, kept in order and optionally written to a stream as they come.
class Transcript {
 public:
  void setSink(std::ostream* sink) { sink_ = sink; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }
  // Adds "T " + body, T the given time in whole milliseconds.
  void add(double timeMs, const std::string& body);
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  std::ostream* sink_ = nullptr;
  bool enabled_ = true;
};

// Quotes a text for a transcript line: "..." with \" \\ \n \r \t escapes.
std::string quoteText(const std::string& text);

class HeadlessBackend {
 public:
  HeadlessBackend(std::shared_ptr<const Movie> movie, HeadlessOptions options);
  ~HeadlessBackend();
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // The interfaces to hand to the game.
  Platform& platform();
  StagePlayer& stage();
  Transcript& transcript();

  // The launch at time 0: the stage arrives at frame 1. Frame ticks follow on
  // the grid of k * frame period, while the stage needs them (FramePacer).
  void launch();
  bool launched() const;
  double now() const;  // virtual milliseconds since launch

  // Delivers every event due up to now + ms, in time order, and leaves the
  // clock there (or where the app ended).
  void advanceBy(double ms);
  // Delivers events one at a time until done() holds after one of them, or
  // until maxMs have passed; says whether done() came true.
  bool advanceUntil(const std::function<bool()>& done, double maxMs);

  // Input, delivered now. Touches are one pointer's, at stage points, and go
  // through the core's routing: a touch that begins on an ad is the ads',
  // and moves and ends of a pointer that is not down reach nothing.
  void touch(TouchPhase phase, double x, double y);
  // A key-down; the back key's default action ends the app unless cancelled.
  void keyDown(int keyCode);

  bool exited() const;

  // The next draws of the random source return these, then the seeded source resumes.
  void queueDraws(const std::vector<double>& draws);

  // Observations for tests and tools.
  int soundsPlaying() const;
  double masterVolume() const;
  bool keptAwake() const;        // the app asked to keep the device awake
  bool touchPointsUsed() const;  // the app asked for single touch points
  bool muted() const;            // the sound output is muted
  // Each pulse of touch feedback and each screen description the app gave,
  // in order; neither goes into the transcript.
  const std::vector<HapticPulse>& pulses() const;
  const std::vector<std::string>& descriptions() const;

  // The event queue and its virtual clock (e.g. to schedule a test's own input).
  Scheduler& scheduler();
  // The core under it, for tests of the core itself.
  StageRuntime& core();
  // The real storage under the recording, e.g. to inject faults with setFaults().
  DirectoryStorage& directoryStorage();
  // The stand-in network with every ads setting but Unsupported; null then.
  StandinAdNetwork* standinAds();
  // Also told everything the stage reports (arrivals, texts, visibility,
  // pictures), after it is recorded. Not owned; null to stop.
  void setStageObserver(StageObserver* observer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kuis
