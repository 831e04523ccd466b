// A game file that names a back end in angle brackets.
#include <platform/sdl/sdl_backend.h>
