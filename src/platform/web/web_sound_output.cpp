/*
 * Finds a sound by name and has the page play it by its index in the movie's list, on a channel
 * whose id the page uses later to report the end or failure. Volume and mute are sent on and also
 * remembered for the getters.
 */
#include "platform/web/web_sound_output.h"

#include <algorithm>

#include "platform/web/web_boundary.h"
#include "platform/web/web_host.h"

namespace kuis {

std::shared_ptr<SoundChannel> WebSoundOutput::play(std::string_view asset) {
  const auto& sounds = movie_.sounds;
  const auto found = std::find_if(sounds.begin(), sounds.end(),
                                  [&](const SoundAsset& s) { return s.name == asset; });
  // An unknown name gets a channel that channels_ never tracks.
  if (found == sounds.end()) return std::make_shared<PassChannel>();
  // Begun before the page is called, which needs its id.
  std::shared_ptr<PassChannel> channel = channels_.begin();
  if (kuis_host_sound_play(channel->id(), static_cast<int>(found - sounds.begin())) ==
      web::kSoundUnavailable) {
    channels_.fail(channel);  // no audio: silent, never completing
  }
  return channel;
}

void WebSoundOutput::setMasterVolume(double volume) {
  volume_ = volume;
  kuis_host_sound_volume(volume);
}

void WebSoundOutput::setMuted(bool muted) {
  muted_ = muted;
  kuis_host_sound_mute(muted ? 1 : 0);
}

void WebSoundOutput::stopAll() {
  kuis_host_sound_stop_all();
  channels_.stopAll();
}

}  // namespace kuis
