#include "platform/interfaces/timers.h"
#include "platform/stage/stage_player.h"
#include "content/question_record.h"
