/*
 * Forwards the base class's screen-on step to the page.
 */
#include "platform/web/web_lifecycle.h"

#include "platform/web/web_host.h"

namespace kuis {

void WebLifecycle::holdScreenOn() {
  kuis_host_keep_awake();
}

}  // namespace kuis
