// A runtime file that climbs up into the game.
#include "../../quiz/turn.h"
