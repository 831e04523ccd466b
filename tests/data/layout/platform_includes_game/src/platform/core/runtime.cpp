// A runtime file that reaches up into the game.
#include "app/quiz_stage.h"
