#include "app/sound.h"

namespace kuis {
namespace {
const HandlerId kOnComplete = "onComplete";
}

void Sound::startMusic() {
  suaranatural = "natural";
  playSound();
}

void Sound::playSound() {
  output_.setMasterVolume(kMasterVolume);
  suaranaturala = output_.play(suaranatural);
  // Weak: the channel holds this handler, and must not be kept alive by it.
  std::weak_ptr<SoundChannel> channel = suaranaturala;
  suaranaturala->addCompleteHandler(kOnComplete, [this, channel] { onComplete(channel); });
}

void Sound::onComplete(const std::weak_ptr<SoundChannel>& sender) {
  if (std::shared_ptr<SoundChannel> channel = sender.lock()) {
    channel->removeCompleteHandler(kOnComplete);
  }
  playSound();
}

void Sound::suarapilih1() {
  output_.play("suarapilih");
}

void Sound::suarapilih2() {
  output_.play("tring");
}

void Sound::stopAllSounds() {
  output_.stopAll();
}

}  // namespace kuis
