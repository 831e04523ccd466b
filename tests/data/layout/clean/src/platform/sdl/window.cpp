// A back end's file that uses the runtime and the stage, by any spelling.
#include <platform/stage/movie.h>

#include "../core/scheduler.h"
#include "platform/core/scheduler.h"
