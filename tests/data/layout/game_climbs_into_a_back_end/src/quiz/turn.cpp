// A game file that climbs out of its folder into a back end.
#include "../platform/sdl/sdl_backend.h"
