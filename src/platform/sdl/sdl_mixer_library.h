// SDL_mixer, loaded at run time instead of linked.
//
// Linked, SDL_mixer and the thirty-odd codec libraries it pulls in would be
// loaded before main() and so before the first frame, which they delay by
// about 8 ms; nothing sounds before the menu. preloadMixer() loads them on a
// worker thread; mixer() waits for that load (or does it, when nothing
// started it) and gives SDL_mixer's functions.
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace kuis {

// The part of SDL_mixer the sound output uses.
struct MixerFunctions {
  decltype(&::Mix_OpenAudio) openAudio;
  decltype(&::Mix_QuerySpec) querySpec;
  decltype(&::Mix_AllocateChannels) allocateChannels;
  decltype(&::Mix_ChannelFinished) channelFinished;
  decltype(&::Mix_SetPostMix) setPostMix;
  decltype(&::Mix_LoadWAV_RW) loadWavRw;
  decltype(&::Mix_FreeChunk) freeChunk;
  decltype(&::Mix_Volume) volume;
  decltype(&::Mix_PlayChannelTimed) playChannelTimed;
  decltype(&::Mix_HaltChannel) haltChannel;
  decltype(&::Mix_CloseAudio) closeAudio;
};

// Starts loading SDL_mixer on a worker thread, unless that began already.
void preloadMixer();

// Whether loading SDL_mixer has ended (well or not), so that mixer() would
// not wait. False while nothing started it.
bool mixerLoaded();

// SDL_mixer's functions, loaded once for the process; null when the library
// or one of its functions cannot be found, with the reason in *why.
const MixerFunctions* mixer(std::string* why = nullptr);

}  // namespace kuis
