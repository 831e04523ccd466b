// The ad network SDK as the app sees it. Every call returns at once; the one
// event, interstitialReady, arrives later on the stage thread.
#pragma once

#include <functional>
#include <string_view>

#include "platform/interfaces/handler_id.h"

namespace kuis {

enum class AdEventKind { InterstitialReady, Other };

struct AdEvent {
  AdEventKind kind = AdEventKind::Other;
};

enum class BannerSize { Standard };  // the network's standard banner, 320 x 50 logical units
enum class BannerAnchor { TopLeft };

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual bool isSupported() = 0;
  virtual void setAdUnit(std::string_view unitId) = 0;
  virtual void placeBanner(BannerSize size, BannerAnchor anchor) = 0;
  virtual void addListener(const HandlerId& id, std::function<void(const AdEvent&)> listener) = 0;
  virtual void removeListener(const HandlerId& id) = 0;
  virtual void prefetchInterstitial() = 0;
  virtual void presentInterstitial() = 0;
};

}  // namespace kuis
