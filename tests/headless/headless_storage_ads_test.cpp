// Storage and ads as the game meets them on the headless back end: file lines
// only for writes that happened, an interrupted write that keeps the old
// best, and the ad calls and events in the transcript at their times.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/core/directory_storage.h"
#include "platform/core/standin_ad_network.h"

namespace kuis {
namespace {

using Lines = std::vector<std::string>;

class HeadlessStorageAdsTest : public ::testing::Test {
 protected:
  testing::HeadlessFixture fixture;
};

TEST_F(HeadlessStorageAdsTest, InterruptedWriteKeepsTheOldBestAndRecordsNoWrite) {
  auto backend = fixture.backend();
  backend->launch();
  Storage& storage = backend->platform().storage;
  ASSERT_EQ(storage.create("hasil.txt", "5"), "");
  backend->directoryStorage().setFaults({.crashAfterTempWrite = true});
  EXPECT_NE(storage.replace("hasil.txt", "7"), "");
  EXPECT_EQ(storage.create("hasil.txt", "0").empty(), false);  // exists: nothing made
  EXPECT_EQ(backend->transcript().lines(), Lines{R"(0 file create "5")"});

  // The next launch on the same directory reads the old best.
  auto relaunched = fixture.backend();
  EXPECT_EQ(*relaunched->platform().storage.read("hasil.txt").bytes, "5");
  EXPECT_FALSE(std::filesystem::exists(backend->directoryStorage().tempPath("hasil.txt")));
}

TEST_F(HeadlessStorageAdsTest, AdCallsAndEventsAsSet) {
  struct Case {
    std::string name;
    HeadlessOptions::Ads ads;
    Lines lines;
  };
  // The logic: at 1000 ms ask for support and, if there is some, request an
  // interstitial and present it when it is ready.
  const Case cases[] = {
      {"unsupported", HeadlessOptions::Ads::Unsupported, {"1000 ad isSupported"}},
      {"ready after 1.5 s",
       HeadlessOptions::Ads::Ready,
       {"1000 ad isSupported", "1000 ad setAdUnit unit-2", "1000 ad listen",
        "1000 ad prefetchInterstitial", "2500 ad interstitialReady", "2500 ad presentInterstitial",
        "2500 ad unlisten"}},
      {"never",
       HeadlessOptions::Ads::Never,
       {"1000 ad isSupported", "1000 ad setAdUnit unit-2", "1000 ad listen",
        "1000 ad prefetchInterstitial"}},
      {"failing",
       HeadlessOptions::Ads::Failing,
       {"1000 ad isSupported", "1000 ad setAdUnit unit-2", "1000 ad listen",
        "1000 ad prefetchInterstitial"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessOptions options;
    options.ads = c.ads;
    options.adReadyMs = 1500;
    auto backend = fixture.backend(options);
    AdNetwork& ads = backend->platform().ads;
    backend->launch();
    backend->advanceBy(1000);
    if (ads.isSupported()) {
      ads.setAdUnit("unit-2");
      ads.addListener("onAdReceived", [&](const AdEvent& event) {
        if (event.kind != AdEventKind::InterstitialReady) return;
        ads.presentInterstitial();
        ads.removeListener("onAdReceived");
      });
      ads.prefetchInterstitial();
    }
    backend->advanceBy(60'000);
    Lines adLines;
    for (const auto& line : backend->transcript().lines()) {
      if (line.find(" ad ") != std::string::npos) adLines.push_back(line);
    }
    EXPECT_EQ(adLines, c.lines);
    StandinAdNetwork* standin = backend->standinAds();
    EXPECT_EQ(standin == nullptr, c.ads == HeadlessOptions::Ads::Unsupported);
    if (standin != nullptr) {
      EXPECT_EQ(standin->interstitialShowing(), c.ads == HeadlessOptions::Ads::Ready);
    }
  }
}

}  // namespace
}  // namespace kuis
