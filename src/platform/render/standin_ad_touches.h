// The stand-in network's ads as the touch routing sees them (AdLayer): the
// banner strip and the interstitial lie where standin_ad_layer.h draws them.
// A touch that begins on either is the ads'; a press on the interstitial's
// close control closes it. The network must outlive this.
#pragma once

#include "platform/core/ad_layer.h"
#include "platform/core/standin_ad_network.h"
#include "platform/render/standin_ad_layer.h"

namespace kuis {

class StandinAdTouches final : public AdLayer {
 public:
  explicit StandinAdTouches(StandinAdNetwork& network) : network_(network) {}

  std::uint64_t revision() const override { return network_.revision(); }
  bool hits(double x, double y, const ScreenLayout& screen) const override;
  void touch(TouchPhase phase, double x, double y, const ScreenLayout& screen) override;

 private:
  AdTouch at(double x, double y, const ScreenLayout& screen) const;

  StandinAdNetwork& network_;
};

}  // namespace kuis
