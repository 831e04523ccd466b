#include "platform/web/web_lifecycle.h"

#include "platform/web/web_host.h"

namespace kuis {

void WebLifecycle::keepAwake() {
  keptAwake_ = true;
  kuis_host_keep_awake();
}

bool WebLifecycle::keyDown(int keyCode) {
  const bool cancelled = keys_.dispatch(keyCode);
  if (!cancelled && keyCode == kKeyBack) exitRequested_ = true;
  return cancelled;
}

}  // namespace kuis
