// The stand-in network's ads take touches on the headless back end as on
// the desktop and in the browser: the fixture's 100 x 100 stage is the
// screen, the banner its band y < 50, and a shown interstitial all of it
// with its close control (44..88, 12..56) centred at (66, 34). text_a
// (10..60, 10..30) lies under the banner; mc_a (40..60, 40..60) reaches below
// it to y 60, and left of the close control to x 44: (42, 58) is mc_a's alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/core/stage_runtime.h"
#include "platform/core/standin_ad_network.h"

namespace kuis {
namespace {

class HeadlessAdTouches : public ::testing::Test {
 protected:
  HeadlessAdTouches() {
    HeadlessOptions options;
    options.ads = HeadlessOptions::Ads::Ready;
    options.adReadyMs = 100;
    backend = fixture.backend(options);
    StagePlayer& stage = backend->stage();
    stage.setFrameAction(1, [this, &stage] {
      stage.stop();
      for (const char* name : {"text_a", "mc_a"}) {
        stage.object(name).addTouchHandler(
            TouchPhase::Begin, "record",
            [this, name](const TouchEvent&) { heard.push_back(name); });
      }
    });
    backend->launch();
    ads = backend->standinAds();
  }

  // A tap: press and lift at one point.
  void tap(double x, double y) {
    backend->touch(TouchPhase::Begin, x, y);
    backend->touch(TouchPhase::End, x, y);
  }

  testing::HeadlessFixture fixture;
  std::unique_ptr<HeadlessBackend> backend;
  StandinAdNetwork* ads = nullptr;
  std::vector<std::string> heard;
};

using Names = std::vector<std::string>;

TEST_F(HeadlessAdTouches, TheBannerTakesWhatBeginsOnIt) {
  tap(20, 20);
  ads->setAdUnit("unit-1");
  ads->placeBanner(BannerSize::Standard, BannerAnchor::TopLeft);
  tap(20, 20);  // on text_a, under the banner now
  tap(42, 58);  // mc_a, below the banner
  EXPECT_EQ(heard, (Names{"text_a", "mc_a"}));
}

TEST_F(HeadlessAdTouches, AnInterstitialTakesEveryTouchUntilItsCloseControlCloses) {
  ads->setAdUnit("unit-2");
  ads->prefetchInterstitial();
  backend->advanceBy(100);
  ads->presentInterstitial();
  ASSERT_TRUE(ads->interstitialShowing());
  EXPECT_TRUE(backend->core().needsDraw());
  backend->core().drawn();
  tap(42, 58);  // mc_a, under the interstitial
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(ads->interstitialShowing());
  EXPECT_FALSE(backend->core().needsDraw());
  tap(66, 34);  // the close control
  EXPECT_FALSE(ads->interstitialShowing());
  EXPECT_TRUE(backend->core().needsDraw());  // the game shows again
  tap(42, 58);
  EXPECT_EQ(heard, Names{"mc_a"});
}

}  // namespace
}  // namespace kuis
