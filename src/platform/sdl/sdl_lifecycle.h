// The app's lifecycle on SDL: the screen saver is kept off while the app
// runs. The device's back key (SDL_SCANCODE_AC_BACK, trapped on phones by
// SDL_HINT_ANDROID_TRAP_BACK_BUTTON) arrives as kKeyBack.
#pragma once

#include "platform/core/app_lifecycle.h"

namespace kuis {

class SdlLifecycle final : public AppLifecycle {
 protected:
  void holdScreenOn() override;
};

}  // namespace kuis
