// The ad networks behind AdService: the stand-in's delivery settings, its
// interstitial and banner state, its listeners, and the network without ads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/no_ad_network.h"
#include "platform/core/scheduler.h"
#include "platform/core/standin_ad_network.h"
#include "platform/core/standin_ad_touches.h"

namespace kuis {
namespace {

// Writes what an observer sees as "call arg" and "event" lines.
struct CallLog : AdNetworkObserver {
  std::vector<std::string> lines;
  void adCalled(AdCall call, std::string_view arg) override {
    std::string line(adCallName(call));
    // A call without an argument is logged as its bare name, with no trailing space, so expected
    // lines can be compared exactly.
    if (!arg.empty()) line += " " + std::string(arg);
    lines.push_back(line);
  }
  void adEvent(const AdEvent& event) override {
    lines.push_back(event.kind == AdEventKind::InterstitialReady ? "event ready" : "event other");
  }
};

TEST(StandinAdNetwork, DeliversReadyAsSet) {
  using Delivery = StandinAdSettings::Delivery;
  // Each delay counts from its own prefetch: with 2500 ms, the requests at 100 and 400 arrive at
  // 2600 and 2900.
  struct Case {
    std::string name;
    Delivery delivery;
    double delayMs;
    std::vector<double> readyAt;  // for prefetches at 100 and 400
  };
  const Case cases[] = {
      {"ready after 2.5 s", Delivery::Ready, 2500, {2600, 2900}},
      {"ready at once", Delivery::Ready, 0, {100, 400}},
      {"never", Delivery::Never, 2500, {}},
      {"failing", Delivery::Failing, 2500, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scheduler scheduler;
    StandinAdNetwork ads(scheduler, {c.delivery, c.delayMs});
    EXPECT_TRUE(ads.isSupported());
    std::vector<double> heard;
    ads.addListener("onAdReceived", [&](const AdEvent& event) {
      EXPECT_EQ(event.kind, AdEventKind::InterstitialReady);
      // Records the simulated time at which the event arrives, not the time of the request.
      heard.push_back(scheduler.now());
    });
    scheduler.schedule(100, [&] { ads.prefetchInterstitial(); });
    scheduler.schedule(400, [&] { ads.prefetchInterstitial(); });
    // An hour of simulated time, so that "never" and "failing" are shown to stay silent rather
    // than to be merely late.
    scheduler.runUntil(3'600'000);
    EXPECT_EQ(heard, c.readyAt);
    // Nothing is presented in this test, so every delivered interstitial is still waiting.
    EXPECT_EQ(ads.readyInterstitials(), static_cast<int>(c.readyAt.size()));
  }
}

TEST(StandinAdNetwork, PresentsOnlyWhatArrivedAndCloses) {
  Scheduler scheduler;
  StandinAdNetwork ads(scheduler, {StandinAdSettings::Delivery::Ready, 1000});
  ads.presentInterstitial();  // nothing fetched: nothing shows
  EXPECT_FALSE(ads.interstitialShowing());

  ads.setAdUnit("unit-2");
  ads.prefetchInterstitial();
  // One millisecond short of the 1000 ms delay; the next run reaches it exactly, which pins the
  // arrival to the boundary.
  scheduler.runUntil(999);
  ads.presentInterstitial();  // still on its way
  EXPECT_FALSE(ads.interstitialShowing());
  scheduler.runUntil(1000);
  ads.presentInterstitial();
  EXPECT_TRUE(ads.interstitialShowing());
  EXPECT_EQ(ads.shownUnit(), "unit-2");
  ads.close();
  EXPECT_FALSE(ads.interstitialShowing());
  // Presenting used up the only arrival, so closing does not make it available again and the shown
  // count stays at 1.
  ads.presentInterstitial();  // each arrival shows once
  EXPECT_FALSE(ads.interstitialShowing());
  EXPECT_EQ(ads.interstitialsShown(), 1);
}

TEST(StandinAdNetwork, BannerStaysAtTheTopLeftOncePlaced) {
  Scheduler scheduler;
  StandinAdNetwork ads(scheduler, {});
  EXPECT_FALSE(ads.bannerPlaced());
  ads.setAdUnit("unit-1");
  ads.placeBanner(BannerSize::Standard, BannerAnchor::TopLeft);
  // Changing the unit after placement must not touch the banner, which keeps the unit that was set
  // when it was placed.
  ads.setAdUnit("unit-2");
  EXPECT_TRUE(ads.bannerPlaced());
  EXPECT_EQ(ads.bannerUnit(), "unit-1");
  // The layer state has to agree with the network: banner present with its own unit, no
  // interstitial.
  const AdLayerState shown = adLayerState(ads);
  EXPECT_TRUE(shown.banner);
  EXPECT_EQ(shown.bannerUnit, "unit-1");
  EXPECT_FALSE(shown.interstitial);
  const Rect banner = adBannerRect();
  EXPECT_EQ(banner.x, 0);
  EXPECT_EQ(banner.y, 0);
  EXPECT_EQ(banner.w, 320);
  EXPECT_EQ(banner.h, 50);
}

TEST(StandinAdNetwork, ListenersByIdentityAndRemovableDuringDispatch) {
  Scheduler scheduler;
  StandinAdNetwork ads(scheduler, {StandinAdSettings::Delivery::Ready, 10});
  std::vector<std::string> heard;
  ads.addListener("first", [&](const AdEvent&) {
    heard.push_back("first");
    ads.removeListener("first");   // each listener presents at most once
    ads.removeListener("second");  // and takes another out of this very event
  });
  // The name is already registered, so this second listener is ignored and "first again" is never
  // heard.
  ads.addListener("first", [&](const AdEvent&) { heard.push_back("first again"); });
  ads.addListener("second", [&](const AdEvent&) { heard.push_back("second"); });
  ads.addListener("third", [&](const AdEvent&) { heard.push_back("third"); });
  ads.prefetchInterstitial();
  ads.prefetchInterstitial();
  scheduler.runUntil(100);
  // On the first arrival "first" runs, then removes itself and "second"; "second" is skipped
  // although the dispatch has already begun, and "third" still gets its turn. The second arrival
  // finds only "third".
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third"}));
  EXPECT_EQ(ads.listenerCount(), 1u);
}

TEST(StandinAdNetwork, ObserverSeesEveryCallAndEachEventOnce) {
  Scheduler scheduler;
  StandinAdNetwork ads(scheduler, {StandinAdSettings::Delivery::Ready, 5});
  CallLog log;
  ads.setObserver(&log);
  // Called for its log entry alone; even a plain query is reported to the observer.
  ads.isSupported();
  ads.setAdUnit("unit-2");
  // Presents from inside the event, which shows the order: the observer hears "event ready" before
  // the listeners run, so "presentInterstitial" follows it.
  ads.addListener("a", [&](const AdEvent&) { ads.presentInterstitial(); });
  ads.addListener("b", [](const AdEvent&) {});
  ads.prefetchInterstitial();
  scheduler.runUntil(5);
  ads.removeListener("a");
  ads.placeBanner(BannerSize::Standard, BannerAnchor::TopLeft);
  // Two listeners are registered, yet "event ready" appears once: the observer is told per event,
  // not per listener.
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"isSupported", "setAdUnit unit-2", "listen a", "listen b",
                                      "prefetchInterstitial", "event ready", "presentInterstitial",
                                      "unlisten a", "placeBanner"}));
}

TEST(NoAdNetwork, SupportsNothingAndDeliversNothing) {
  Scheduler scheduler;
  NoAdNetwork ads;
  CallLog log;
  ads.setObserver(&log);
  EXPECT_FALSE(ads.isSupported());
  bool heard = false;
  ads.addListener("l", [&](const AdEvent&) { heard = true; });
  ads.prefetchInterstitial();
  ads.presentInterstitial();
  scheduler.runUntil(3'600'000);
  EXPECT_FALSE(heard);
  EXPECT_EQ(scheduler.size(), 0u);
  // The four lines are the support query, the listener, the prefetch and the present. Calls are
  // still reported without ads, and no event line joins them.
  EXPECT_EQ(log.lines.size(), 4u);
}

}  // namespace
}  // namespace kuis
