// Sound output of the headless back end: nothing is heard, but every pass
// lasts as long as its asset's durationMs in the movie, so a channel's
// completion notice arrives on the scheduler when a real pass would end.
//
// An asset the movie lacks, or one without a positive duration, plays as a
// failed sound: silent, not playing, never completing.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/playing_channels.h"
#include "platform/core/scheduler.h"
#include "platform/headless/headless_backend.h"
#include "platform/interfaces/sound_output.h"
#include "platform/stage/movie.h"

namespace kuis {

class HeadlessSoundOutput final : public SoundOutput {
 public:
  // transcript, if not null, receives "sound play", "sound stopall",
  // "sound mute on|off" and "volume" lines. The scheduler and movie must outlive this output.
  HeadlessSoundOutput(Scheduler& scheduler, const Movie& movie, Transcript* transcript);
  ~HeadlessSoundOutput() override;
  HeadlessSoundOutput(const HeadlessSoundOutput&) = delete;
  HeadlessSoundOutput& operator=(const HeadlessSoundOutput&) = delete;

  std::shared_ptr<SoundChannel> play(std::string_view asset) override;
  void setMasterVolume(double volume) override;
  double masterVolume() const override { return volume_; }
  void stopAll() override;
  int playingCount() const override { return channels_.count(); }
  void setMuted(bool muted) override;
  bool muted() const override { return muted_; }

 private:
  Scheduler& scheduler_;
  const Movie& movie_;
  Transcript* transcript_;
  double volume_ = 1.0;
  bool muted_ = false;
  PlayingChannels channels_;
};

}  // namespace kuis
