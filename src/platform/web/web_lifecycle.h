// The app's lifecycle in a page: the screen is kept on by the page's Screen
// Wake Lock (taken again whenever the page shows). Escape and the back
// gesture arrive as kKeyBack.
#pragma once

#include "platform/core/app_lifecycle.h"

namespace kuis {

class WebLifecycle final : public AppLifecycle {
 protected:
  void holdScreenOn() override;
};

}  // namespace kuis
