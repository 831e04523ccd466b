#include "ads/ad_clips.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "ads/ad_service.h"

namespace kuis {

namespace {

const std::string kBannerClass = "iklan2";
const std::string kInterstitialClass = "iklan3";
constexpr double kOutOfSight = 8800;  // stage units, far beyond the visible area

}  // namespace

// Which interstitial is an iklan3's own: a ready event does not say which
// request it answers, so the answers are matched to the requests by count.
// Each interstitialReady is one interstitial for one waiting iklan3, and
// AdService hands it to the iklan3 that has waited longest; that one presents
// it and stops listening, and the next ready event goes to the next one. So
// k marked game overs make at most k presentInterstitial calls, one per ready
// event, and no iklan3 listens after it has presented.
struct AdClips::Impl {
  Impl(StagePlayer& stage, AdNetwork& network, AdSettings settings)
      : stage(stage), service(network), settings(std::move(settings)) {}

  // iklan2, when made: requests the banner.
  void makeBanner() {
    if (!service.isSupported()) return;
    service.setAdUnit(settings.bannerAdUnit);
    service.placeBanner();
  }

  // iklan3, when made: requests an interstitial and listens for it.
  void makeInterstitial() {
    if (!service.isSupported()) return;
    if (waiting.size() == kMaxWaitingInterstitials) stopWaiting(waiting.front());
    service.setAdUnit(settings.interstitialAdUnit);
    // Numbered here, one id per iklan3 for the life of the app, so that a
    // stale id can never stop a newer iklan3's listener.
    HandlerId id = "onAdReceived" + std::to_string(++made);
    waiting.push_back(id);
    service.listen(id, [this, id](const AdEvent& event) { onAdReceived(id, event); });
    service.prefetchInterstitial();
  }

  // The handler of the iklan3 listening under id.
  void onAdReceived(const HandlerId& id, const AdEvent& event) {
    if (event.kind != AdEventKind::InterstitialReady) return;
    // Stops first, so that the interstitial is its last ready event even if
    // the network answers presentInterstitial with another one at once.
    stopWaiting(id);
    service.presentInterstitial();
  }

  // By value: id may be an element of waiting itself, which the erase moves.
  void stopWaiting(HandlerId id) {
    std::erase(waiting, id);
    service.stopListening(id);
  }

  StagePlayer& stage;
  AdService service;  // the app's one: QuizStage makes one AdClips
  AdSettings settings;
  std::deque<HandlerId> waiting;  // oldest first
  std::uint64_t made = 0;
};

AdClips::AdClips(StagePlayer& stage, AdNetwork& network, AdSettings settings) {
  validateAdSettings(settings);
  impl_ = std::make_unique<Impl>(stage, network, std::move(settings));
  Impl* impl = impl_.get();
  stage.setClassBehaviour(kBannerClass, [impl](StageObject&) { impl->makeBanner(); });
  stage.setClassBehaviour(kInterstitialClass, [impl](StageObject&) { impl->makeInterstitial(); });
}

AdClips::~AdClips() {
  // The stage player outlives the game; leave it no behaviour that points here.
  impl_->stage.setClassBehaviour(kBannerClass, [](StageObject&) {});
  impl_->stage.setClassBehaviour(kInterstitialClass, [](StageObject&) {});
}

void AdClips::iklanintersitial() {
  impl_->stage.addObject(kInterstitialClass, kOutOfSight, kOutOfSight);
}

void AdClips::dropWaitingInterstitials() {
  while (!impl_->waiting.empty()) impl_->stopWaiting(impl_->waiting.front());
}

std::size_t AdClips::waitingInterstitials() const {
  return impl_->waiting.size();
}

}  // namespace kuis
