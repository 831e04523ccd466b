/*
 * Stands in for audio with timed channels: play() looks up the asset's length and sets its channel
 * to end that long after the scheduler's current time. Volume and mute are only stored and
 * reported; neither touches a channel.
 */
#include "platform/headless/headless_sound.h"

#include <string>

#include "platform/headless/number_text.h"

namespace kuis {

HeadlessSoundOutput::HeadlessSoundOutput(Scheduler& scheduler, const Movie& movie,
                                         Transcript* transcript)
    : scheduler_(scheduler), movie_(movie), transcript_(transcript), channels_(scheduler) {}

HeadlessSoundOutput::~HeadlessSoundOutput() = default;

std::shared_ptr<SoundChannel> HeadlessSoundOutput::play(std::string_view asset) {
  if (transcript_ != nullptr) {
    transcript_->add(scheduler_.now(), "sound play " + std::string(asset));
  }
  const SoundAsset* sound = movie_.findSound(std::string(asset));
  // The negated test also catches a NaN duration. This channel never enters channels_, so
  // playingCount() leaves it out.
  if (sound == nullptr || !(sound->durationMs > 0)) return std::make_shared<PassChannel>();
  std::shared_ptr<PassChannel> channel = channels_.begin();
  // An asset of 1500 ms begun at 200 ends at 1700.
  channels_.endAt(channel, scheduler_.now() + sound->durationMs);
  return channel;
}

void HeadlessSoundOutput::setMasterVolume(double volume) {
  volume_ = volume;
  if (transcript_ != nullptr) transcript_->add(scheduler_.now(), "volume " + numberText(volume));
}

void HeadlessSoundOutput::setMuted(bool muted) {
  // Setting the same state again adds no line, unlike setMasterVolume(), which writes one at every
  // call.
  if (muted == muted_) return;
  muted_ = muted;
  if (transcript_ != nullptr) {
    transcript_->add(scheduler_.now(), muted ? "sound mute on" : "sound mute off");
  }
}

void HeadlessSoundOutput::stopAll() {
  if (transcript_ != nullptr) transcript_->add(scheduler_.now(), "sound stopall");
  channels_.stopAll();
}

}  // namespace kuis
