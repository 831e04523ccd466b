// The browser's name for the compositor, until its back end draws through
// compositor.h by that name.
#pragma once

#include "platform/render/compositor.h"

namespace kuis {

using StageRepainter = Compositor;

}  // namespace kuis
