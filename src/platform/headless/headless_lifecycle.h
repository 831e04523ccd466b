// The lifecycle of the headless back end: key-down listeners and the back
// key as on a phone (AppLifecycle), flags for what the app asked of the
// device, and the exit told to the back end as it is asked, so that its
// transcript notes the moment.
#pragma once

#include <functional>
#include <utility>

#include "platform/core/app_lifecycle.h"

namespace kuis {

class HeadlessLifecycle final : public AppLifecycle {
 public:
  // onExit runs at the first exitApp() and at no later one.
  explicit HeadlessLifecycle(std::function<void()> onExit) : onExit_(std::move(onExit)) {}

 protected:
  void holdScreenOn() override {}
  void exitAsked() override {
    if (onExit_) onExit_();
  }

 private:
  std::function<void()> onExit_;
};

}  // namespace kuis
