#include "platform/sdl/sdl_sound_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/sdl/sdl_mixer_library.h"
#include "platform/stage/handler_list.h"

namespace kuis {

namespace {

// Channels mix at half level; the gain after the mix makes up for it.
constexpr int kChannelLevel = MIX_MAX_VOLUME / 2;
constexpr float kHeadroom = static_cast<float>(MIX_MAX_VOLUME) / kChannelLevel;
constexpr int kFirstChannels = 16;
// Where the limiter starts to bend the signal, as a fraction of full scale.
constexpr float kKnee = 0.8f;

std::atomic<SdlSoundOutput*> current{nullptr};

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib prints lines of its own on standard error for each step of a
// failed device lookup: on a machine without a sound card, eight of them
// before SDL's one-line reason, which goes to the debug log as "sound off".
// Its messages are dropped here, in the same library SDL's ALSA driver loads
// (it stays loaded for the process). Without alsa-lib there is nothing to do.
void quietAlsa() {
  static const bool done = [] {
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (alsa == nullptr) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (void* set = SDL_LoadFunction(alsa, "snd_lib_error_set_handler")) {
      reinterpret_cast<SetHandler>(set)(&ignoreAlsaMessage);
    }
    return true;
  }();
  (void)done;
  SDL_ClearError();
}

}  // namespace

class SdlSoundChannel final : public SoundChannel {
 public:
  bool playing() const override { return playing_; }
  void addCompleteHandler(const HandlerId& id, std::function<void()> handler) override {
    handlers_.add(id, std::move(handler));
  }
  void removeCompleteHandler(const HandlerId& id) override { handlers_.remove(id); }

  bool playing_ = false;
  HandlerList<> handlers_;
};

float SdlSoundOutput::limit(float x) {
  const float magnitude = std::abs(x);
  if (magnitude <= kKnee) return x;
  // tanh keeps the slope continuous at the knee and never reaches full scale.
  const float bent = kKnee + (1 - kKnee) * std::tanh((magnitude - kKnee) / (1 - kKnee));
  return std::copysign(bent, x);
}

SdlSoundOutput::SdlSoundOutput(const Movie& movie, DebugLog& log, std::function<void()> wake)
    : movie_(movie), log_(log), wake_(std::move(wake)) {}

void SdlSoundOutput::openDevice() {
  if (tried_) return;
  tried_ = true;
  std::string why;
  mix_ = mixer(&why);
  if (mix_ == nullptr) {
    log_.write("sound off: " + why);
    return;
  }
  quietAlsa();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_.write(std::string("sound off: no audio device (") + SDL_GetError() + ")");
      return;
    }
    ownsAudioSubsystem_ = true;
  }
  if (mix_->openAudio(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024) != 0) {
    log_.write(std::string("sound off: cannot open the audio device (") + SDL_GetError() + ")");
    return;
  }
  open_ = true;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  mix_->querySpec(&frequency, &format, &channels);
  mix_->allocateChannels(kFirstChannels);
  // Muted before the device opened: silent from the first sound on.
  if (muted_) mix_->volume(-1, 0);
  busy_.resize(kFirstChannels);
  current = this;
  mix_->channelFinished(&SdlSoundOutput::channelFinished);
  if (format == AUDIO_S16SYS) {
    mix_->setPostMix(&SdlSoundOutput::postMix, this);
  } else {
    log_.write("sound: the device's sample format has no gain stage; master volume is 1");
  }
  setMasterVolume(master_);
}

SdlSoundOutput::~SdlSoundOutput() {
  if (open_) {
    mix_->setPostMix(nullptr, nullptr);
    mix_->channelFinished(nullptr);
    mix_->haltChannel(-1);
    for (auto& [name, chunk] : chunks_) {
      if (chunk != nullptr) mix_->freeChunk(chunk);
    }
    mix_->closeAudio();
    current = nullptr;
  }
  if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSoundOutput::channelFinished(int channel) {
  // Audio thread (or the main thread inside a halt): record and wake only.
  SdlSoundOutput* self = current.load();
  if (self == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(self->finishedLock_);
    self->finished_.push_back(channel);
  }
  if (self->wake_) self->wake_();
}

void SdlSoundOutput::postMix(void* self, Uint8* stream, int length) {
  // Runs on the audio thread for every buffer, so it stays cheap: below the
  // knee a sample is only scaled; the curve is worked out for peaks alone.
  const float gain = static_cast<SdlSoundOutput*>(self)->gain_.load(std::memory_order_relaxed);
  const float toUnit = gain / 32768.0f;
  auto* samples = reinterpret_cast<Sint16*>(stream);
  const int count = length / static_cast<int>(sizeof(Sint16));
  for (int i = 0; i < count; ++i) {
    float x = samples[i] * toUnit;
    if (x > kKnee || x < -kKnee) x = limit(x);
    samples[i] = static_cast<Sint16>(x * 32767.0f + (x >= 0 ? 0.5f : -0.5f));
  }
}

void SdlSoundOutput::setMasterVolume(double volume) {
  master_ = std::max(0.0, volume);
  gain_.store(muted_ ? 0.0f : static_cast<float>(master_) * kHeadroom);
}

// Silent both ways: the gain stage at zero, and every channel at level 0 for
// a device without the gain stage.
void SdlSoundOutput::setMuted(bool muted) {
  muted_ = muted;
  setMasterVolume(master_);
  if (open_) mix_->volume(-1, muted_ ? 0 : kChannelLevel);
}

Mix_Chunk* SdlSoundOutput::chunk(std::string_view asset) {
  auto found = chunks_.find(asset);
  if (found != chunks_.end()) return found->second;
  Mix_Chunk* loaded = nullptr;
  const SoundAsset* sound = movie_.findSound(std::string(asset));
  if (sound == nullptr) {
    log_.write("sound " + std::string(asset) + ": the movie has no such sound");
  } else {
    const std::string path = (std::filesystem::path(movie_.directory) / sound->file).string();
    // The file is opened and closed here: SDL_mixer does not close it when
    // it cannot tell the format.
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
      loaded = mix_->loadWavRw(file, 0);
      SDL_RWclose(file);
    }
    if (loaded == nullptr) {
      log_.write("sound " + std::string(asset) + ": cannot load " + path + " (" + SDL_GetError() +
                 ")");
    }
  }
  chunks_.emplace(std::string(asset), loaded);
  return loaded;
}

int SdlSoundOutput::freeChannel() {
  for (std::size_t i = 0; i < busy_.size(); ++i) {
    if (busy_[i] == nullptr) return static_cast<int>(i);
  }
  // Every channel carries a play whose finish is not yet drained: add more.
  const int first = static_cast<int>(busy_.size());
  mix_->allocateChannels(first * 2);
  busy_.resize(static_cast<std::size_t>(first) * 2);
  return first;
}

std::shared_ptr<SoundChannel> SdlSoundOutput::play(std::string_view asset) {
  auto channel = std::make_shared<SdlSoundChannel>();
  openDevice();
  if (!open_) return channel;
  Mix_Chunk* sound = chunk(asset);
  if (sound == nullptr) return channel;
  const int index = freeChannel();
  mix_->volume(index, muted_ ? 0 : kChannelLevel);
  // The channel is marked busy first: a very short sound may finish on the
  // audio thread before the play call returns.
  busy_[index] = channel;
  channel->playing_ = true;
  if (mix_->playChannelTimed(index, sound, 0, -1) < 0) {
    log_.write("sound " + std::string(asset) + ": cannot play (" + SDL_GetError() + ")");
    busy_[index] = nullptr;
    channel->playing_ = false;
  }
  return channel;
}

void SdlSoundOutput::stopAll() {
  if (!open_) return;
  // Marked stopped before the halt, so the finish reports that the halt
  // produces send no notice.
  for (auto& channel : busy_) {
    if (channel != nullptr) channel->playing_ = false;
  }
  mix_->haltChannel(-1);
}

int SdlSoundOutput::playingCount() const {
  return static_cast<int>(std::count_if(busy_.begin(), busy_.end(), [](const auto& channel) {
    return channel != nullptr && channel->playing_;
  }));
}

int SdlSoundOutput::deliverCompletions() {
  std::vector<int> finished;
  {
    std::lock_guard<std::mutex> lock(finishedLock_);
    finished.swap(finished_);
  }
  int sent = 0;
  for (int index : finished) {
    if (index < 0 || static_cast<std::size_t>(index) >= busy_.size()) continue;
    std::shared_ptr<SdlSoundChannel> channel = std::move(busy_[index]);
    busy_[index] = nullptr;
    if (channel == nullptr || !channel->playing_) continue;
    channel->playing_ = false;
    channel->handlers_.dispatch();
    ++sent;
  }
  return sent;
}

}  // namespace kuis
