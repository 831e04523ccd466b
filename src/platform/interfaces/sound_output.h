// Sound output: each play is one pass of an asset on a channel of its own.
//
// A channel sends one completion notice when its pass plays to its end, on the
// stage thread. A channel that is stopped, or whose sound could not be played
// (no device, a bad file), never sends one: a failed play is silent and never
// completes early, so a loop chained on completions simply ends.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/interfaces/handler_id.h"

namespace kuis {

class SoundChannel {
 public:
  virtual ~SoundChannel() = default;
  virtual bool playing() const = 0;
  virtual void addCompleteHandler(const HandlerId& id, std::function<void()> handler) = 0;
  virtual void removeCompleteHandler(const HandlerId& id) = 0;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Plays the named asset once from its beginning on a new channel. Never null.
  virtual std::shared_ptr<SoundChannel> play(std::string_view asset) = 0;
  // Master level scaling every sound; 1.0 is normal and above 1.0 is allowed.
  virtual void setMasterVolume(double volume) = 0;
  virtual double masterVolume() const = 0;
  // Stops every channel that plays now; none of them completes.
  virtual void stopAll() = 0;
  // Silences every sound, those playing and those to come, until unmuted;
  // they play on and complete as they would, unheard. The master level is
  // kept apart, and comes back with the sound.
  virtual void setMuted(bool muted) = 0;
  virtual bool muted() const = 0;
  // Channels playing now.
  virtual int playingCount() const = 0;
};

}  // namespace kuis
