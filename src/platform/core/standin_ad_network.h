// A stand-in ad network for development and tests: supported on every device,
// it serves no real ads but behaves as the app expects of a network.
//
// prefetchInterstitial() asks for one interstitial; as set, it is ready after a
// delay (interstitialReady is delivered through the Scheduler, so on the stage
// thread in time order with every other event), never arrives, or fails
// silently. presentInterstitial() shows a ready one as a full-screen layer
// until close(); with none ready it does nothing. The banner is a 320 x 50
// strip at the top-left corner once placed. Drawing both is the renderer's
// part; this class holds only the state it draws from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/ad_network_observer.h"
#include "platform/core/scheduler.h"
#include "platform/interfaces/ad_network.h"
#include "platform/stage/handler_list.h"

namespace kuis {

struct StandinAdSettings {
  enum class Delivery {
    Ready,    // each interstitial is ready readyDelayMs after its prefetch
    Never,    // requests stay pending for good
    Failing,  // requests fail at once, silently: no event
  };
  Delivery delivery = Delivery::Ready;
  double readyDelayMs = 2000;
};

class StandinAdNetwork final : public AdNetwork {
 public:
  // The banner strip, in logical units from the top-left corner.
  static constexpr double kBannerWidth = 320;
  static constexpr double kBannerHeight = 50;

  // The scheduler must outlive this network.
  StandinAdNetwork(Scheduler& scheduler, StandinAdSettings settings);
  ~StandinAdNetwork() override;
  StandinAdNetwork(const StandinAdNetwork&) = delete;
  StandinAdNetwork& operator=(const StandinAdNetwork&) = delete;

  // Sees every call and event; not owned, may be null.
  void setObserver(AdNetworkObserver* observer) { observer_ = observer; }

  bool isSupported() override;
  void setAdUnit(std::string_view unitId) override;
  void placeBanner(BannerSize size, BannerAnchor anchor) override;
  void addListener(const HandlerId& id, std::function<void(const AdEvent&)> listener) override;
  void removeListener(const HandlerId& id) override;
  void prefetchInterstitial() override;
  void presentInterstitial() override;

  // State for renderers and tests.
  const std::string& adUnit() const { return adUnit_; }  // the last set
  bool bannerPlaced() const { return bannerPlaced_; }
  const std::string& bannerUnit() const { return bannerUnit_; }  // the unit it was placed for
  int pendingInterstitials() const { return static_cast<int>(pending_.size()); }
  int readyInterstitials() const { return static_cast<int>(readyUnits_.size()); }
  bool interstitialShowing() const { return showing_; }
  const std::string& shownUnit() const { return shownUnit_; }  // the unit of the one showing
  int interstitialsShown() const { return shownCount_; }
  std::size_t listenerCount() const { return listeners_.size(); }
  // Bumped whenever what the network shows changes (the banner placed, an
  // interstitial shown or closed), so that the screen knows to draw again.
  std::uint64_t revision() const { return revision_; }

  // The player dismisses the interstitial with its close control.
  void close() {
    if (!showing_) return;
    showing_ = false;
    ++revision_;
  }

 private:
  void called(AdCall call, std::string_view arg = {}) {
    if (observer_ != nullptr) observer_->adCalled(call, arg);
  }
  void deliverReady(Scheduler::EventId id, const std::string& unit);

  Scheduler& scheduler_;
  StandinAdSettings settings_;
  AdNetworkObserver* observer_ = nullptr;
  HandlerList<const AdEvent&> listeners_;
  std::string adUnit_, bannerUnit_, shownUnit_;
  bool bannerPlaced_ = false;
  std::vector<Scheduler::EventId> pending_;
  std::vector<std::string> readyUnits_;  // fetched and not yet shown, oldest first
  bool showing_ = false;
  int shownCount_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace kuis
