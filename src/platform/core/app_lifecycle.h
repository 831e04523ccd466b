// What every back end's lifecycle shares: app-wide key-down listeners, the
// back key's default action, and ending the app as a flag that the core
// (StageRuntime) obeys once the running handler has returned. A back end adds
// only how its host keeps the screen on, and may hear the exit as it is asked.
//
// The back key (kKeyBack) ends the app unless a listener cancels it, as a
// phone's back key closes the app's last screen. Other keys have no default
// action here.
#pragma once

#include "platform/core/key_listeners.h"
#include "platform/interfaces/lifecycle.h"

namespace kuis {

class AppLifecycle : public Lifecycle {
 public:
  void keepAwake() final {
    keptAwake_ = true;
    holdScreenOn();
  }
  void addKeyDownListener(const HandlerId& id, std::function<void(KeyEvent&)> listener) final {
    keys_.add(id, std::move(listener));
  }
  void removeKeyDownListener(const HandlerId& id) final { keys_.remove(id); }
  void exitApp() final {
    if (exitRequested_) return;
    exitRequested_ = true;
    exitAsked();
  }
  // The hosts report touches as single points already; noted for tests.
  void useTouchPoints() final { touchPointsUsed_ = true; }

  // A key went down; runs its default action unless a listener cancelled it,
  // and says whether one did.
  bool keyDown(int keyCode) {
    const bool cancelled = keys_.dispatch(keyCode);
    if (keyCode == kKeyBack && !cancelled) exitApp();
    return cancelled;
  }

  bool exitRequested() const { return exitRequested_; }
  bool keptAwake() const { return keptAwake_; }
  bool touchPointsUsed() const { return touchPointsUsed_; }
  const KeyListeners& keyListeners() const { return keys_; }

 protected:
  // No dimming and no sleep from idleness, as the host allows.
  virtual void holdScreenOn() = 0;
  // The first exitApp(), as it is called (a recorder notes the moment).
  virtual void exitAsked() {}

 private:
  KeyListeners keys_;
  bool exitRequested_ = false;
  bool keptAwake_ = false;
  bool touchPointsUsed_ = false;
};

}  // namespace kuis
