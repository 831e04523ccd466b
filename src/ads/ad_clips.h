// The app's ads: the shared AdService and the two clips with behaviour,
// iklan2 (the banner, placed by the artwork) and iklan3 (an interstitial,
// made at run time by iklanintersitial).
#pragma once

#include <cstddef>
#include <memory>

#include "ads/ad_settings.h"
#include "platform/interfaces/ad_network.h"
#include "platform/stage/stage_player.h"

namespace kuis {

class AdService;

class AdClips {
 public:
  // Validates the settings (AdSettingsError) and registers the behaviours of
  // iklan2 and iklan3 with the stage player. Touches no object.
  AdClips(StagePlayer& stage, AdNetwork& network, AdSettings settings);
  ~AdClips();
  AdClips(const AdClips&) = delete;
  AdClips& operator=(const AdClips&) = delete;

  // Makes a new iklan3 (which requests an interstitial) and adds it to the
  // stage at (8800, 8800), out of sight.
  void iklanintersitial();

  // Every iklan3 still waiting stops listening: an interstitial asked for at
  // a game over may come up over that game over or the menu, never over the
  // next game. Its ready event, when it comes, finds no one and is dropped.
  void dropWaitingInterstitials();

  // The iklan3s that listen for an interstitial not yet shown. An interstitial
  // request the network never answers would listen for good, so at most
  // kMaxWaitingInterstitials wait; a newer one makes the oldest give up.
  static constexpr std::size_t kMaxWaitingInterstitials = 8;
  std::size_t waitingInterstitials() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kuis
