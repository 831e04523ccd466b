// A game file that reaches past the interfaces into the runtime.
#include "platform/core/stage_runtime.h"
#include "platform/interfaces/timers.h"
