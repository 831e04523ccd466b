// A game file whose include starts in the stage and leaves it; spaced
// after the hash as the preprocessor allows.
// clang-format off
#  include "platform/stage/../sdl/sdl_backend.h"
// clang-format on
