/*
 * Keeps the screen awake through SDL's own global setting, storing nothing.
 */
#include "platform/sdl/sdl_lifecycle.h"

#include <SDL.h>

namespace kuis {

void SdlLifecycle::holdScreenOn() {
  SDL_DisableScreenSaver();
}

}  // namespace kuis
