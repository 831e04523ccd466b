// The app's lifecycle on SDL: the screen saver is kept off, key-downs go to
// the app's listeners, and ending the app is a flag the main loop obeys once
// the running handler has returned.
//
// The device's back key (SDL_SCANCODE_AC_BACK, trapped on phones by
// SDL_HINT_ANDROID_TRAP_BACK_BUTTON) arrives as kKeyBack; its default action,
// unless a listener cancels it, is to end the app, as a phone's back key
// closes the app's last screen. Other keys have no default action here.
#pragma once

#include "platform/key_listeners.h"
#include "platform/lifecycle.h"

namespace kuis {

class SdlLifecycle final : public Lifecycle {
 public:
  void keepAwake() override;
  void addKeyDownListener(const HandlerId& id, std::function<void(KeyEvent&)> listener) override {
    keys_.add(id, std::move(listener));
  }
  void removeKeyDownListener(const HandlerId& id) override { keys_.remove(id); }
  void exitApp() override { exitRequested_ = true; }
  // SDL reports touches as single points already.
  void useTouchPoints() override {}

  // A key went down; runs its default action unless a listener cancelled it.
  void keyDown(int keyCode);

  bool exitRequested() const { return exitRequested_; }
  bool keptAwake() const { return keptAwake_; }

 private:
  KeyListeners keys_;
  bool exitRequested_ = false;
  bool keptAwake_ = false;
};

}  // namespace kuis
