// The lifecycle of the headless back end: key-down listeners as on a phone,
// and flags for what the app asked of the device.
#pragma once

#include <functional>

#include "platform/core/key_listeners.h"
#include "platform/interfaces/lifecycle.h"

namespace kuis {

class HeadlessLifecycle final : public Lifecycle {
 public:
  // onExit runs at the first exitApp() and at no later one.
  explicit HeadlessLifecycle(std::function<void()> onExit) : onExit_(std::move(onExit)) {}

  void keepAwake() override { keptAwake_ = true; }
  void addKeyDownListener(const HandlerId& id, std::function<void(KeyEvent&)> listener) override {
    keys_.add(id, std::move(listener));
  }
  void removeKeyDownListener(const HandlerId& id) override { keys_.remove(id); }
  void exitApp() override;
  void useTouchPoints() override { touchPoints_ = true; }

  // Delivers a key-down to the listeners. The back key's default action, as
  // on a phone, ends the app unless a listener cancelled it. Says whether the
  // default was cancelled.
  bool keyDown(int keyCode);

  bool keptAwake() const { return keptAwake_; }
  bool touchPointsUsed() const { return touchPoints_; }
  bool exited() const { return exited_; }
  const KeyListeners& keyListeners() const { return keys_; }

 private:
  std::function<void()> onExit_;
  KeyListeners keys_;
  bool keptAwake_ = false;
  bool touchPoints_ = false;
  bool exited_ = false;
};

}  // namespace kuis
