#include "platform/core/standin_ad_network.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kuis {

StandinAdNetwork::StandinAdNetwork(Scheduler& scheduler, StandinAdSettings settings)
    : scheduler_(scheduler), settings_(settings) {}

StandinAdNetwork::~StandinAdNetwork() {
  for (Scheduler::EventId id : pending_) scheduler_.cancel(id);
}

bool StandinAdNetwork::isSupported() {
  called(AdCall::IsSupported);
  return true;
}

void StandinAdNetwork::setAdUnit(std::string_view unitId) {
  called(AdCall::SetAdUnit, unitId);
  adUnit_ = unitId;
}

void StandinAdNetwork::placeBanner(BannerSize, BannerAnchor) {
  called(AdCall::PlaceBanner);
  if (!bannerPlaced_ || bannerUnit_ != adUnit_) ++revision_;
  bannerPlaced_ = true;
  bannerUnit_ = adUnit_;
}

void StandinAdNetwork::addListener(const HandlerId& id,
                                   std::function<void(const AdEvent&)> listener) {
  called(AdCall::Listen, id);
  listeners_.add(id, std::move(listener));
}

void StandinAdNetwork::removeListener(const HandlerId& id) {
  called(AdCall::Unlisten, id);
  listeners_.remove(id);
}

void StandinAdNetwork::prefetchInterstitial() {
  called(AdCall::PrefetchInterstitial);
  if (settings_.delivery != StandinAdSettings::Delivery::Ready) {
    // Never: the request is taken and nothing comes of it. Failing: the same,
    // as the app listens for no failure event.
    return;
  }
  // The id is known only once scheduled, so the event looks itself up by a
  // slot that is filled right after.
  auto slot = std::make_shared<Scheduler::EventId>(0);
  const Scheduler::EventId id = scheduler_.scheduleAfter(
      settings_.readyDelayMs, [this, slot, unit = adUnit_] { deliverReady(*slot, unit); });
  *slot = id;
  pending_.push_back(id);
}

void StandinAdNetwork::deliverReady(Scheduler::EventId id, const std::string& unit) {
  std::erase(pending_, id);
  readyUnits_.push_back(unit);
  const AdEvent event{AdEventKind::InterstitialReady};
  if (observer_ != nullptr) observer_->adEvent(event);
  listeners_.dispatch(event);
}

void StandinAdNetwork::presentInterstitial() {
  called(AdCall::PresentInterstitial);
  if (readyUnits_.empty()) return;
  shownUnit_ = readyUnits_.front();
  readyUnits_.erase(readyUnits_.begin());
  showing_ = true;
  ++shownCount_;
  ++revision_;
}

}  // namespace kuis
