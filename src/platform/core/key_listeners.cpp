/*
 * One event object passes through the listeners, collecting their stop and cancel flags.
 */
#include "platform/core/key_listeners.h"

namespace kuis {

bool KeyListeners::dispatch(int keyCode) {
  KeyEvent event;
  event.keyCode = keyCode;
  listeners_.dispatchUntil([&event] { return event.propagationStopped; }, event);
  return event.defaultPrevented;
}

}  // namespace kuis
