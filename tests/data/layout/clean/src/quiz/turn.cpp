// A game file that keeps to the layers: the interfaces, the stage (the player
// and its helpers), the game's own files by either spelling, the library.
#include <vector>

#include "../content/question_record.h"
#include "content/question_record.h"
#include "platform/interfaces/timers.h"
#include "platform/stage/real_chars.h"
#include "platform/stage/stage_player.h"
