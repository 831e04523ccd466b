// A game file that draws for itself.
#include "platform/render/compositor.h"
#include "platform/stage/stage_player.h"
