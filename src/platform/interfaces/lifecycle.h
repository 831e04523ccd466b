// The app's lifecycle: keep the device awake, app-wide key-down events whose
// default action can be cancelled, end the app.
#pragma once

#include <functional>

#include "platform/interfaces/handler_id.h"

namespace kuis {

// Key codes, as a phone reports them.
inline constexpr int kKeyBack = 4;

struct KeyEvent {
  int keyCode = 0;
  bool defaultPrevented = false;    // the platform's default action is skipped
  bool propagationStopped = false;  // no further listener hears it
  void preventDefault() { defaultPrevented = true; }
  void stopImmediatePropagation() { propagationStopped = true; }
};

class Lifecycle {
 public:
  virtual ~Lifecycle() = default;
  // No dimming and no sleep from idleness while the app is in front.
  virtual void keepAwake() = 0;
  // Listeners hear key-down events in the order they were added.
  virtual void addKeyDownListener(const HandlerId& id, std::function<void(KeyEvent&)> listener) = 0;
  virtual void removeKeyDownListener(const HandlerId& id) = 0;
  // Ends the app once the running handler returns.
  virtual void exitApp() = 0;
  // Touch input as single touch points (begin, move, end) rather than gestures.
  virtual void useTouchPoints() = 0;
};

}  // namespace kuis
