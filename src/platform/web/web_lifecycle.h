// The app's lifecycle in a page: keeping the screen awake is the page's
// Screen Wake Lock, key-downs (Escape, and the back gesture as the back key)
// go to the app's listeners, and ending the app is a flag the back end obeys
// once the running handler has returned.
//
// The back key's default action, unless a listener cancels it, is to end the
// app, as a phone's back key closes the app's last screen.
#pragma once

#include "platform/key_listeners.h"
#include "platform/lifecycle.h"

namespace kuis {

class WebLifecycle final : public Lifecycle {
 public:
  void keepAwake() override;
  void addKeyDownListener(const HandlerId& id, std::function<void(KeyEvent&)> listener) override {
    keys_.add(id, std::move(listener));
  }
  void removeKeyDownListener(const HandlerId& id) override { keys_.remove(id); }
  void exitApp() override { exitRequested_ = true; }
  // Pointer events are single touch points already.
  void useTouchPoints() override {}

  // A key went down; runs its default action unless a listener cancelled it,
  // and says whether one did.
  bool keyDown(int keyCode);

  bool exitRequested() const { return exitRequested_; }
  bool keptAwake() const { return keptAwake_; }

 private:
  KeyListeners keys_;
  bool exitRequested_ = false;
  bool keptAwake_ = false;
};

}  // namespace kuis
