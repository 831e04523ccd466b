// AdService: the app's one interface to the ad network.
//
// A thin layer over the network SDK: every call goes straight through and
// returns at once; nothing here waits on the network. What it adds is the
// delivery rule for interstitialReady, below.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/interfaces/ad_network.h"
#include "platform/interfaces/handler_id.h"

namespace kuis {

class AdService {
 public:
  using Listener = std::function<void(const AdEvent&)>;

  // Non-owning: the network outlives the service.
  explicit AdService(AdNetwork& network);
  ~AdService();  // stops every listener that is still listening
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // False on a device where the network can show no ads; the app then makes
  // no other call.
  bool isSupported();
  // The unit that the next request is made for.
  void setAdUnit(std::string_view unitId);
  // Requests the network's standard banner at the top-left corner of the screen.
  void placeBanner();

  // Listens for the network's events under id (attaching an id that listens
  // already adds nothing). One interstitialReady stands for one interstitial,
  // so it is handed to one listener only: the first the network calls with it,
  // which for a network calling in attach order is the one listening longest.
  // The others skip that delivery and wait for the next. Any other event
  // reaches every listener.
  void listen(const HandlerId& id, Listener listener);
  // Stops the listener under id, also in the middle of a delivery.
  void stopListening(const HandlerId& id);
  bool isListening(const HandlerId& id) const;
  std::size_t listenerCount() const { return listening_.size(); }

  // Starts fetching one interstitial; interstitialReady follows when it arrives.
  void prefetchInterstitial();
  // Shows the interstitial that arrived, full screen over the app.
  void presentInterstitial();

 private:
  void deliver(const HandlerId& id, const Listener& listener, const AdEvent& event);

  AdNetwork& network_;
  std::vector<HandlerId> listening_;  // in attach order
  // Listeners still to be called with an interstitialReady that another
  // listener has taken already.
  std::vector<HandlerId> skipping_;
};

}  // namespace kuis
