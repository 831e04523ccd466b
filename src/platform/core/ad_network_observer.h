// Watches an ad network: every call the app makes on it and every event it
// delivers. For recorders (the headless transcript) and development logs.
#pragma once

#include <string_view>

#include "platform/interfaces/ad_network.h"

namespace kuis {

enum class AdCall {
  IsSupported,
  SetAdUnit,  // arg: the unit id
  PlaceBanner,
  Listen,    // arg: the listener's id
  Unlisten,  // arg: the listener's id
  PrefetchInterstitial,
  PresentInterstitial,
};

// The call's name as transcripts write it: "isSupported", "setAdUnit", ...,
// "listen", "unlisten".
std::string_view adCallName(AdCall call);

class AdNetworkObserver {
 public:
  virtual ~AdNetworkObserver() = default;
  // Called as the call is made, before it takes effect.
  virtual void adCalled(AdCall /*call*/, std::string_view /*arg*/) {}
  // Called once per event, before any listener hears it.
  virtual void adEvent(const AdEvent& /*event*/) {}
};

}  // namespace kuis
