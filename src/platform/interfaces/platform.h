// Everything the game logic may use of the platform, handed to it in one place.
// The logic includes these interfaces only, never a back end.
#pragma once

#include "platform/interfaces/ad_network.h"
#include "platform/interfaces/debug_log.h"
#include "platform/interfaces/haptics.h"
#include "platform/interfaces/lifecycle.h"
#include "platform/interfaces/random_source.h"
#include "platform/interfaces/screen_description.h"
#include "platform/interfaces/sound_output.h"
#include "platform/interfaces/storage.h"
#include "platform/interfaces/timers.h"
#include "platform/stage/stage_player.h"

namespace kuis {

// Non-owning: the back end owns each part and outlives the game.
struct Platform {
  StagePlayer& stage;
  TimerService& timers;
  RandomSource& random;
  SoundOutput& sound;
  Storage& storage;
  Lifecycle& lifecycle;
  DebugLog& log;
  AdNetwork& ads;
  Haptics& haptics;
  ScreenDescription& description;
};

}  // namespace kuis
