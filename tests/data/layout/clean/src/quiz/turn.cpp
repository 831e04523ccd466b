// A game file that keeps to the layers: the interfaces, the stage player,
// the shared helper for number texts, the game's own files, the library.
#include <vector>

#include "../content/question_record.h"
#include "content/question_record.h"
#include "platform/core/real_chars.h"
#include "platform/interfaces/timers.h"
#include "platform/stage/stage_player.h"
