// The ad network of builds without ads: no device is supported, and every
// other call does nothing. No event is ever delivered.
#pragma once

#include "platform/core/ad_network_observer.h"
#include "platform/interfaces/ad_network.h"

namespace kuis {

class NoAdNetwork final : public AdNetwork {
 public:
  // Sees every call; not owned, may be null.
  void setObserver(AdNetworkObserver* observer) { observer_ = observer; }

  bool isSupported() override;
  void setAdUnit(std::string_view unitId) override;
  void placeBanner(BannerSize size, BannerAnchor anchor) override;
  void addListener(const HandlerId& id, std::function<void(const AdEvent&)> listener) override;
  void removeListener(const HandlerId& id) override;
  void prefetchInterstitial() override;
  void presentInterstitial() override;

 private:
  void called(AdCall call, std::string_view arg = {}) {
    if (observer_ != nullptr) observer_->adCalled(call, arg);
  }
  AdNetworkObserver* observer_ = nullptr;
};

}  // namespace kuis
