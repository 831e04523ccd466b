/*
 * Looks up SDL_mixer's functions by name and shares one result, success or failure, among all
 * callers. The public functions meet in one shared future guarded by a mutex: the first call to
 * loading() starts the worker, and later calls get the same future. A failed load is kept and not
 * tried again.
 */
#include "platform/sdl/sdl_mixer_library.h"

#include <SDL.h>

#include <chrono>
#include <future>
#include <mutex>

namespace kuis {

namespace {

struct Loaded {
  MixerFunctions functions{};
  bool ok = false;
  // Empty until the first failure; find and ok both rely on that.
  std::string why;
};

// Never unloaded: the library stays for the process, as if linked.
Loaded load() {
  Loaded result;
  void* library = SDL_LoadObject(KUIS_SDL_MIXER_LIBRARY);
  if (library == nullptr) {
    result.why = std::string("cannot load ") + KUIS_SDL_MIXER_LIBRARY + " (" + SDL_GetError() + ")";
    return result;
  }
  const auto find = [&](auto& function, const char* name) {
    // After one missing function the rest are skipped, so why names the first.
    if (!result.why.empty()) return;
    void* address = SDL_LoadFunction(library, name);
    if (address == nullptr) {
      result.why = std::string(KUIS_SDL_MIXER_LIBRARY) + " has no " + name;
      return;
    }
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(address);
  };
  MixerFunctions& f = result.functions;
  find(f.openAudio, "Mix_OpenAudio");
  find(f.querySpec, "Mix_QuerySpec");
  find(f.allocateChannels, "Mix_AllocateChannels");
  find(f.channelFinished, "Mix_ChannelFinished");
  find(f.setPostMix, "Mix_SetPostMix");
  find(f.loadWavRw, "Mix_LoadWAV_RW");
  find(f.freeChunk, "Mix_FreeChunk");
  find(f.volume, "Mix_Volume");
  find(f.playChannelTimed, "Mix_PlayChannelTimed");
  find(f.haltChannel, "Mix_HaltChannel");
  find(f.closeAudio, "Mix_CloseAudio");
  result.ok = result.why.empty();
  return result;
}

std::mutex lock;
std::shared_future<Loaded> loadingNow;  // valid once the load began

std::shared_future<Loaded> loading() {
  std::lock_guard<std::mutex> guard(lock);
  // Checked and assigned under the lock, so two threads cannot both start a load.
  if (!loadingNow.valid()) loadingNow = std::async(std::launch::async, load).share();
  return loadingNow;
}

}  // namespace

void preloadMixer() {
  loading();
}

bool mixerLoaded() {
  std::shared_future<Loaded> loaded;
  {
    // Copies the future instead of calling loading(), which would start the load.
    std::lock_guard<std::mutex> guard(lock);
    loaded = loadingNow;
  }
  return loaded.valid() && loaded.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

const MixerFunctions* mixer(std::string* why) {
  // The reference outlives the temporary future because loadingNow keeps the shared result alive.
  const Loaded& loaded = loading().get();
  if (!loaded.ok) {
    if (why != nullptr) *why = loaded.why;
    return nullptr;
  }
  return &loaded.functions;
}

}  // namespace kuis
