// Sound output on the page's Web Audio (web_host.h): each play is one pass
// of a movie sound on a source node of its own, under a master gain and a
// limiter that the page keeps.
//
// The page tells when a pass has ended (kuis_sound_ended) or could not play
// (kuis_sound_failed). An ended pass's completion notice is queued on the
// scheduler and delivered on the stage thread with every other event, never
// from the page's audio callback. A stopped or failed channel never completes.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/playing_channels.h"
#include "platform/core/scheduler.h"
#include "platform/interfaces/sound_output.h"
#include "platform/stage/movie.h"

namespace kuis {

class WebSoundOutput final : public SoundOutput {
 public:
  // The scheduler and movie must outlive this output.
  WebSoundOutput(Scheduler& scheduler, const Movie& movie)
      : scheduler_(scheduler), movie_(movie), channels_(scheduler) {}

  std::shared_ptr<SoundChannel> play(std::string_view asset) override;
  void setMasterVolume(double volume) override;
  double masterVolume() const override { return volume_; }
  void stopAll() override;
  int playingCount() const override { return channels_.count(); }
  void setMuted(bool muted) override;
  bool muted() const override { return muted_; }

  // From the page: the pass on this channel played to its end / could not play.
  void ended(int channel) { channels_.endAt(channels_.find(channel), scheduler_.now()); }
  void failed(int channel) { channels_.fail(channels_.find(channel)); }

 private:
  Scheduler& scheduler_;
  const Movie& movie_;
  double volume_ = 1.0;
  bool muted_ = false;
  PlayingChannels channels_;
};

}  // namespace kuis
