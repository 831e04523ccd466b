/*
 * Reports each ad call to the observer, if one is set, and has no other effect, so the calls may
 * come in any order.
 */
#include "platform/core/no_ad_network.h"

namespace kuis {

bool NoAdNetwork::isSupported() {
  called(AdCall::IsSupported);
  return false;
}

void NoAdNetwork::setAdUnit(std::string_view unitId) {
  called(AdCall::SetAdUnit, unitId);
}

void NoAdNetwork::placeBanner(BannerSize, BannerAnchor) {
  called(AdCall::PlaceBanner);
}

void NoAdNetwork::addListener(const HandlerId& id, std::function<void(const AdEvent&)>) {
  // The observer gets the id alone; the listener is dropped and never runs.
  called(AdCall::Listen, id);
}

void NoAdNetwork::removeListener(const HandlerId& id) {
  called(AdCall::Unlisten, id);
}

void NoAdNetwork::prefetchInterstitial() {
  called(AdCall::PrefetchInterstitial);
}

void NoAdNetwork::presentInterstitial() {
  called(AdCall::PresentInterstitial);
}

}  // namespace kuis
