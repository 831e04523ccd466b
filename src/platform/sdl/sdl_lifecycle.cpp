#include "platform/sdl/sdl_lifecycle.h"

#include <SDL.h>

namespace kuis {

void SdlLifecycle::keepAwake() {
  SDL_DisableScreenSaver();
  keptAwake_ = true;
}

void SdlLifecycle::keyDown(int keyCode) {
  const bool cancelled = keys_.dispatch(keyCode);
  if (keyCode == kKeyBack && !cancelled) exitRequested_ = true;
}

}  // namespace kuis
