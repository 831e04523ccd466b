// A game file that reaches into the desktop back end.
#include "platform/interfaces/timers.h"
#include "platform/sdl/sdl_backend.h"
