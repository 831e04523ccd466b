#include "ads/ad_service.h"

#include <algorithm>
#include <utility>

namespace kuis {

namespace {

bool contains(const std::vector<HandlerId>& ids, const HandlerId& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool erase(std::vector<HandlerId>& ids, const HandlerId& id) {
  return std::erase(ids, id) > 0;
}

}  // namespace

AdService::AdService(AdNetwork& network) : network_(network) {}

AdService::~AdService() {
  for (const HandlerId& id : listening_) network_.removeListener(id);
}

bool AdService::isSupported() {
  return network_.isSupported();
}

void AdService::setAdUnit(std::string_view unitId) {
  network_.setAdUnit(unitId);
}

void AdService::placeBanner() {
  network_.placeBanner(BannerSize::Standard, BannerAnchor::TopLeft);
}

void AdService::listen(const HandlerId& id, Listener listener) {
  if (contains(listening_, id)) return;
  listening_.push_back(id);
  network_.addListener(id, [this, id, listener = std::move(listener)](const AdEvent& event) {
    // Copies first: the handler may stop this very listener, and a network
    // is free to drop the closure that is running when it does.
    const HandlerId self = id;
    const Listener handler = listener;
    deliver(self, handler, event);
  });
}

void AdService::stopListening(const HandlerId& id) {
  if (!erase(listening_, id)) return;
  erase(skipping_, id);
  network_.removeListener(id);
}

bool AdService::isListening(const HandlerId& id) const {
  return contains(listening_, id);
}

void AdService::deliver(const HandlerId& id, const Listener& listener, const AdEvent& event) {
  if (!contains(listening_, id)) return;  // stopped, and the network called it anyway
  if (event.kind == AdEventKind::InterstitialReady) {
    if (erase(skipping_, id)) return;  // this delivery's interstitial is taken
    // The network hands one event to each of its listeners in turn, and the
    // event carries nothing that tells one delivery from the next. So the
    // first listener called takes the interstitial, and every other listener
    // that listens now is marked to skip its call in this delivery. Listeners
    // attached from here on are not called in this delivery.
    skipping_.clear();
    for (const HandlerId& other : listening_) {
      if (other != id) skipping_.push_back(other);
    }
  }
  listener(event);
}

void AdService::prefetchInterstitial() {
  network_.prefetchInterstitial();
}

void AdService::presentInterstitial() {
  network_.presentInterstitial();
}

}  // namespace kuis
