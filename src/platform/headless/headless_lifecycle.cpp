/*
 * Turns a back key that no listener prevented into an exit, flagged before its callback so a
 * nested exitApp() does nothing.
 */
#include "platform/headless/headless_lifecycle.h"

namespace kuis {

void HeadlessLifecycle::exitApp() {
  if (exited_) return;
  exited_ = true;
  if (onExit_) onExit_();
}

bool HeadlessLifecycle::keyDown(int keyCode) {
  const bool prevented = keys_.dispatch(keyCode);
  if (!prevented && keyCode == kKeyBack) exitApp();
  return prevented;
}

}  // namespace kuis
