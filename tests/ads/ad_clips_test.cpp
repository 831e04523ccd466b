// The ad clips on a real stage player and a recording network: what iklan2 and
// iklan3 ask of the network when they are made, and how ready events turn
// into presented interstitials.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ad_clips.h"
#include "ads/ad_service.h"
#include "platform/stage/movie_loader.h"

namespace kuis {
namespace {

using Calls = std::vector<std::string>;

// Records every call as a line, and delivers events to its listeners the way
// a network does: each listener attached when the delivery starts is called
// once unless it is removed first. The order of that call is a setting, since
// nothing promises it.
class RecordingNetwork : public AdNetwork {
 public:
  // Decides in which direction one delivery walks the listeners, so that a test can show its
  // result does not hang on who is called first.
  enum class Order { AttachOrder, Reversed };

  bool supported = true;
  Order order = Order::AttachOrder;
  Calls calls;

  // The question is recorded like the other calls, so tests can tell a network that was asked and
  // said no from one that was never asked.
  bool isSupported() override {
    calls.push_back("isSupported");
    return supported;
  }
  void setAdUnit(std::string_view unitId) override {
    calls.push_back("setAdUnit " + std::string(unitId));
  }
  void placeBanner(BannerSize size, BannerAnchor anchor) override {
    // Another size or anchor is recorded under a different text, which makes the exact call lists
    // in the tests fail on a misplaced banner.
    const bool standardTopLeft = size == BannerSize::Standard && anchor == BannerAnchor::TopLeft;
    calls.push_back(standardTopLeft ? "placeBanner" : "placeBanner elsewhere");
  }
  void addListener(const HandlerId& id, std::function<void(const AdEvent&)> listener) override {
    calls.push_back("listen");
    // A second attachment under the same id is recorded but keeps the first listener, so the
    // number of "listen" lines can exceed listenerCount().
    if (!isListening(id)) listeners_.push_back({id, std::move(listener)});
  }
  void removeListener(const HandlerId& id) override {
    calls.push_back("unlisten");
    // Removing an id that is not attached changes nothing, yet the call is still recorded.
    std::erase_if(listeners_, [&](const Entry& e) { return e.id == id; });
  }
  void prefetchInterstitial() override { calls.push_back("prefetchInterstitial"); }
  void presentInterstitial() override { calls.push_back("presentInterstitial"); }

  // Walks a snapshot of the ids, because a listener may detach itself or others while it runs and
  // so change listeners_. Each id is looked up again just before its turn.
  void deliver(AdEventKind kind) {
    std::vector<HandlerId> ids;
    for (const auto& e : listeners_) ids.push_back(e.id);
    if (order == Order::Reversed) std::reverse(ids.begin(), ids.end());
    for (const auto& id : ids) {
      auto it = std::find_if(listeners_.begin(), listeners_.end(),
                             [&](const Entry& e) { return e.id == id; });
      if (it == listeners_.end()) continue;  // removed during this delivery
      // Copied out of the entry: a listener that removes itself destroys the stored function,
      // which must not happen to the one being run.
      const auto listener = it->fn;
      listener(AdEvent{kind});
    }
  }

  std::size_t listenerCount() const { return listeners_.size(); }
  bool isListening(const HandlerId& id) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const Entry& e) { return e.id == id; });
  }
  int count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }

 private:
  struct Entry {
    HandlerId id;
    std::function<void(const AdEvent&)> fn;
  };
  // Kept in order of attachment, which deliver() follows or reverses.
  std::vector<Entry> listeners_;
};

// Frame 1 is empty, iklan2 is placed on frames 2 and 3 (one object over both),
// frame 4 is empty again. iklan3 is a 1 x 1 run-time class.
constexpr const char* kMovie = R"({
  "format": "kuis-movie", "version": 1,
  "stage": { "width": 480, "height": 800, "frameRate": 24, "frameCount": 4 },
  "pictures": { "blank": [] },
  "placements": [
    { "name": "iklan2", "kind": "clip", "frames": [2, 3], "depth": 1, "x": 0, "y": 0,
      "bounds": [0, 0, 320, 50], "pictures": ["blank"], "class": "iklan2" }
  ],
  "classes": [
    { "name": "iklan2", "pictures": ["blank"], "bounds": [0, 0, 320, 50] },
    { "name": "iklan3", "pictures": ["blank"], "bounds": [0, 0, 1, 1] }
  ]
})";

const AdSettings kSettings{"kuis-units-1234567890123456/0000000001",
                           "kuis-units-1234567890123456/0000000002"};
// Built from kSettings and so defined after it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const std::string kSetBanner = "setAdUnit " + kSettings.bannerAdUnit;
const std::string kSetInterstitial = "setAdUnit " + kSettings.interstitialAdUnit;

// The network and the stage are fixture members, while each test makes its AdClips as a local. The
// clips are thus destroyed first and can still reach both in their destructor.
class AdClipsTest : public ::testing::Test {
 protected:
  AdClipsTest() : stage(parseMovie(kMovie, "ads.json", ".")) {}

  // The iklan3 objects on stage, with where they are.
  std::vector<std::pair<double, double>> interstitialClips() {
    std::vector<std::pair<double, double>> found;
    stage.forEachVisible([&](const StageObject& o) {
      if (o.className() == "iklan3") found.emplace_back(o.x(), o.y());
    });
    return found;
  }

  RecordingNetwork network;
  StagePlayer stage;
};

// The request follows the making of the object, not the frame: entering frame 2 makes one, frame 3
// keeps it, and leaving for frame 4 and coming back makes another.
TEST_F(AdClipsTest, EachMakingOfIklan2RequestsTheBanner) {
  AdClips clips(stage, network, kSettings);
  stage.start();
  EXPECT_TRUE(network.calls.empty()) << "no iklan2 on frame 1";

  stage.gotoFrame(2, true);
  EXPECT_EQ(network.calls, (Calls{"isSupported", kSetBanner, "placeBanner"}));

  // Emptied so that the next comparison sees just the calls made from here on.
  network.calls.clear();
  stage.advanceFrame();  // frame 3: the same iklan2
  EXPECT_TRUE(network.calls.empty());

  stage.gotoFrame(4, false);
  stage.gotoFrame(2, false);  // a fresh iklan2
  EXPECT_EQ(network.calls, (Calls{"isSupported", kSetBanner, "placeBanner"}));
}

TEST_F(AdClipsTest, UnsupportedNetworkIsOnlyAsked) {
  network.supported = false;
  AdClips clips(stage, network, kSettings);
  stage.start();
  stage.gotoFrame(2, false);
  clips.iklanintersitial();
  clips.iklanintersitial();

  // One question comes from the iklan2 of frame 2 and one from each of the two iklan3. After a no,
  // neither class goes on to set an ad unit or listen.
  EXPECT_EQ(network.calls, (Calls{"isSupported", "isSupported", "isSupported"}));
  // Both clips are still added, at a point far beyond the 480 x 800 stage.
  const std::vector<std::pair<double, double>> outOfSight(2, {8800, 8800});
  EXPECT_EQ(interstitialClips(), outOfSight);
  EXPECT_EQ(clips.waitingInterstitials(), 0u);
}

TEST_F(AdClipsTest, Iklan3RequestsInOrderAndPresentsWhenReady) {
  AdClips clips(stage, network, kSettings);
  stage.start();
  clips.iklanintersitial();
  // The order matters: the ad unit is set before the prefetch that uses it, and the listener is
  // attached before it too, so that even an immediate ready event is heard.
  EXPECT_EQ(network.calls,
            (Calls{"isSupported", kSetInterstitial, "listen", "prefetchInterstitial"}));
  EXPECT_EQ(interstitialClips(), (std::vector<std::pair<double, double>>{{8800, 8800}}));

  network.calls.clear();
  network.deliver(AdEventKind::Other);
  EXPECT_TRUE(network.calls.empty()) << "other events are ignored";
  EXPECT_EQ(network.listenerCount(), 1u);

  network.deliver(AdEventKind::InterstitialReady);
  // The listener goes before the interstitial is presented, so a further ready event finds nobody
  // to present again.
  EXPECT_EQ(network.calls, (Calls{"unlisten", "presentInterstitial"}));
  EXPECT_EQ(network.listenerCount(), 0u);
}

TEST_F(AdClipsTest, RejectsBadSettingsBeforeTouchingAnything) {
  // The unit number has one digit instead of ten, while the banner's identifier is well formed.
  const AdSettings bad{kSettings.bannerAdUnit, "kuis-units-1234567890123456/2"};
  EXPECT_THROW(AdClips(stage, network, bad), AdSettingsError);
  stage.start();
  // Frame 2 makes an iklan2 as usual, and the empty call list shows that the failed constructor
  // left no behaviour attached to the class.
  stage.gotoFrame(2, false);
  EXPECT_TRUE(network.calls.empty());
}

class OutstandingInterstitialsTest : public AdClipsTest,
                                     public ::testing::WithParamInterface<RecordingNetwork::Order> {
};

// Every waiting listener is attached when a ready event arrives, so five could answer the first
// one. Each event must use up exactly one: after the second, 2 presentations are counted and 3
// listeners remain.
TEST_P(OutstandingInterstitialsTest, EachReadyEventPresentsExactlyOnce) {
  network.order = GetParam();
  AdClips clips(stage, network, kSettings);
  stage.start();
  constexpr int kGameOvers = 5;
  for (int i = 0; i < kGameOvers; ++i) clips.iklanintersitial();
  // An assertion that stops the test, since the counts below mean nothing unless all five requests
  // are waiting.
  ASSERT_EQ(network.listenerCount(), static_cast<std::size_t>(kGameOvers));

  for (int ready = 1; ready <= kGameOvers; ++ready) {
    network.deliver(AdEventKind::InterstitialReady);
    EXPECT_EQ(network.count("presentInterstitial"), ready);
    EXPECT_EQ(network.listenerCount(), static_cast<std::size_t>(kGameOvers - ready));
  }
  network.deliver(AdEventKind::InterstitialReady);  // nobody waits any more
  EXPECT_EQ(network.count("presentInterstitial"), kGameOvers);
  EXPECT_EQ(clips.waitingInterstitials(), 0u);
}

// The number of waiting requests is capped, while the requests themselves are not: all 100 reach
// the network, and older listeners make way for newer ones.
TEST_P(OutstandingInterstitialsTest, UnansweredRequestsDoNotPileUp) {
  network.order = GetParam();
  AdClips clips(stage, network, kSettings);
  stage.start();
  for (int i = 0; i < 100; ++i) clips.iklanintersitial();
  EXPECT_EQ(network.listenerCount(), AdClips::kMaxWaitingInterstitials);
  EXPECT_EQ(clips.waitingInterstitials(), AdClips::kMaxWaitingInterstitials);
  EXPECT_EQ(network.count("prefetchInterstitial"), 100) << "every game over still requests";
  // The ids end in the number of the request. Of 100 requests, 93 to 100 are the eight still
  // listening, which makes 92 the newest one dropped.
  EXPECT_FALSE(network.isListening("onAdReceived92")) << "the oldest requests gave up";
  for (int newest = 93; newest <= 100; ++newest) {
    EXPECT_TRUE(network.isListening("onAdReceived" + std::to_string(newest))) << newest;
  }

  network.deliver(AdEventKind::InterstitialReady);
  EXPECT_EQ(network.count("presentInterstitial"), 1);
  // One ready event uses up one of the waiting requests and leaves the others in place.
  EXPECT_EQ(network.listenerCount(), AdClips::kMaxWaitingInterstitials - 1);
}

// Runs both tests above once per delivery order. The last argument names the runs, and such names
// may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DeliveryOrders, OutstandingInterstitialsTest,
                         ::testing::Values(RecordingNetwork::Order::AttachOrder,
                                           RecordingNetwork::Order::Reversed),
                         [](const auto& info) {
                           return info.param == RecordingNetwork::Order::AttachOrder ? "AttachOrder"
                                                                                     : "Reversed";
                         });

// The app's AdService outlives no listener: destroying the clips leaves the
// network with none, and later makings of the classes reach nothing.
TEST_F(AdClipsTest, DestroyedClipsLeaveNoListenerOrBehaviour) {
  {
    // The inner scope destroys the clips while two requests still wait, so both listeners have to
    // be removed by the destructor.
    AdClips clips(stage, network, kSettings);
    stage.start();
    clips.iklanintersitial();
    clips.iklanintersitial();
  }
  EXPECT_EQ(network.listenerCount(), 0u);
  // Cleared because the destruction itself may have recorded calls.
  network.calls.clear();
  stage.gotoFrame(2, false);
  // Added by hand, as no AdClips is left to do it; together with frame 2 this makes both classes
  // once more.
  stage.addObject("iklan3", 8800, 8800);
  network.deliver(AdEventKind::InterstitialReady);
  EXPECT_TRUE(network.calls.empty());
}

}  // namespace
}  // namespace kuis
