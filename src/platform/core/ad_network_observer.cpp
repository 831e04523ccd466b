/*
 * Maps an AdCall to its transcript spelling; the returned views point at string literals, so they
 * stay valid for the whole run.
 */
#include "platform/core/ad_network_observer.h"

namespace kuis {

std::string_view adCallName(AdCall call) {
  switch (call) {
    case AdCall::IsSupported:
      return "isSupported";
    case AdCall::SetAdUnit:
      return "setAdUnit";
    case AdCall::PlaceBanner:
      return "placeBanner";
    case AdCall::Listen:
      return "listen";
    case AdCall::Unlisten:
      return "unlisten";
    case AdCall::PrefetchInterstitial:
      return "prefetchInterstitial";
    case AdCall::PresentInterstitial:
      return "presentInterstitial";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

}  // namespace kuis
