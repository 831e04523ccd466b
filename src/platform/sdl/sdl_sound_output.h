// Sound output on SDL2_mixer.
//
// Each play gets a mixer channel of its own. SDL_mixer reports a finished
// channel on its audio thread; that report only goes into a locked queue and
// wakes the main loop, which drains the queue on the stage thread and sends
// the completion notices there: the game is never called from the audio thread.
//
// The master level may exceed 1.0 (the game uses 1.5): every channel mixes at
// half level, leaving headroom in the mix, and a gain stage after the mix
// applies twice the master level through a soft limiter that bends peaks
// instead of clipping them.
//
// Without an audio device, or for an asset that cannot be loaded or played,
// plays are silent channels that never complete; the debug log says why and
// the game goes on. Depends on SDL2, and on SDL2_mixer loaded at run time
// (sdl_mixer_library.h).
#pragma once

#include <SDL_mixer.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/interfaces/debug_log.h"
#include "platform/interfaces/sound_output.h"
#include "platform/stage/movie.h"

namespace kuis {

struct MixerFunctions;
class SdlSoundChannel;

class SdlSoundOutput final : public SoundOutput {
 public:
  // The audio device opens at openDevice() or at the first play, whichever
  // comes first (SDL's audio subsystem is started then if needed), so that it
  // costs the app's start nothing. wake is called from the audio thread after a channel finished,
  // to wake the main loop; it must be thread-safe. The movie and the log must outlive this.
  SdlSoundOutput(const Movie& movie, DebugLog& log, std::function<void()> wake);
  ~SdlSoundOutput() override;
  SdlSoundOutput(const SdlSoundOutput&) = delete;
  SdlSoundOutput& operator=(const SdlSoundOutput&) = delete;

  std::shared_ptr<SoundChannel> play(std::string_view asset) override;
  void setMasterVolume(double volume) override;
  double masterVolume() const override { return master_; }
  void stopAll() override;
  int playingCount() const override;
  void setMuted(bool muted) override;
  bool muted() const override { return muted_; }

  // On the stage thread: sends the completion notices of the channels that
  // finished since the last call. Returns how many were sent.
  int deliverCompletions();

  // Opens the audio device unless that was tried already.
  void openDevice();
  // Whether an audio device is open.
  bool deviceOpen() const { return open_; }

  // The limiter's curve on one sample (full scale is 1): unchanged below the
  // knee, bent smoothly towards full scale above it, never beyond.
  static float limit(float sample);

 private:
  static void channelFinished(int channel);
  static void postMix(void* self, Uint8* stream, int length);
  Mix_Chunk* chunk(std::string_view asset);
  int freeChannel();

  const Movie& movie_;
  DebugLog& log_;
  std::function<void()> wake_;
  const MixerFunctions* mix_ = nullptr;  // SDL_mixer, once the device was tried
  bool tried_ = false, open_ = false;
  bool ownsAudioSubsystem_ = false;
  double master_ = 1;
  bool muted_ = false;
  std::atomic<float> gain_{2};
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: failed to load
  // Per mixer channel, the play it carries, until its finish was drained.
  std::vector<std::shared_ptr<SdlSoundChannel>> busy_;
  std::mutex finishedLock_;
  std::vector<int> finished_;  // written by the audio thread
};

}  // namespace kuis
