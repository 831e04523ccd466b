// The browser back end: the shared core (StageRuntime) in a web page,
// through the page's JS host (web_host.h, host/).
//
// Implements what is the page's own: the whole screen drawn on a Canvas 2D at
// the device's pixel density by the one compositor, the stage letterboxed in
// the page's safe area and only what changed redrawn; the game's clock, which stands still
// while the page is hidden; pointer events as the core's pointers; sound on
// Web Audio (WebSoundOutput); storage in localStorage (WebStorage); the
// Screen Wake Lock, the back key and ending the app (WebLifecycle); the
// stand-in ad network. Frame pacing, timers, the random source, touch
// routing and the "draw now?" decision are the core's, as on the desktop and
// headless.
//
// Nothing runs unless the page calls in: for input, at the wake time the back
// end last asked for (the core's next wake: a frame tick, timer tick or ad
// event), when a sound ends, and at an animation frame it asked for because
// the core said the picture changed. A still page asks for no wake and no
// frame, and costs nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/letterbox.h"
#include "platform/interfaces/platform.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/movie.h"

namespace kuis {

enum class PointerPhase;  // stage_runtime.h

struct WebBackendOptions {
  std::uint64_t seed = 1;
  StandinAdSettings ads;
};

// The page's viewport, in CSS pixels, and its safe area (clear of notches and
// the home indicator) as insets from its edges.
struct Viewport {
  double width = 0, height = 0;
  double pixelRatio = 1;                // device pixels per CSS pixel
  int pixelWidth = 0, pixelHeight = 0;  // the canvas's backing store
  double safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;
};

class WebBackend {
 public:
  WebBackend(std::shared_ptr<const Movie> movie, WebBackendOptions options);
  ~WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  Platform& platform();
  StagePlayer& stage();

  // The launch: the stage arrives at frame 1.
  void launch();
  // Runs every event due by now.
  void wake();
  // Draws what changed, at an animation frame. Says whether it drew.
  bool draw();
  void pointer(PointerPhase phase, std::int64_t id, double x, double y);
  // A key-down (kKeyBack for Escape and the back gesture); says whether the
  // app cancelled its default action.
  bool key(int keyCode);
  void resize(const Viewport& viewport);
  void soundEnded(int channel);
  void soundFailed(int channel);
  // Bytes loaded so far of everything the load counts, and their total.
  void setLoadProgress(double loaded, double total);
  bool exited() const { return exited_; }
  // Whether a timer of the game's has a tick to come.
  bool timerPending() const;
  // Whether the stand-in's interstitial covers the screen now.
  bool interstitialShowing() const { return adState().interstitial; }

  // For the page's inspection interface.
  const Letterbox& letterbox() const { return box_; }
  const std::string& frameLabel() const;

 private:
  struct Impl;
  void afterEntry();
  AdLayerState adState() const;

  std::unique_ptr<Impl> impl_;
  Letterbox box_;
  bool exited_ = false;
};

}  // namespace kuis
