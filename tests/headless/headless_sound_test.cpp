// Headless sound: a pass completes when its asset's duration has passed,
// stopped channels never complete, and a failed play is silent for good.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/core/scheduler.h"

namespace kuis {
namespace {

class HeadlessSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = fixture.backend();
    backend->launch();
  }
  SoundOutput& sound() { return backend->platform().sound; }

  testing::HeadlessFixture fixture;
  std::unique_ptr<HeadlessBackend> backend;
};

TEST_F(HeadlessSoundTest, PassesCompleteAtStartPlusDuration) {
  struct Case {
    std::string asset;
    double startMs;
    double stopAllMs;  // < 0: never stopped
    std::vector<double> completions;
  };
  const Case cases[] = {
      {"natural", 100, -1, {1100}},   {"tring", 250.5, -1, {850.5}},
      {"tring", 100, 699, {}},         // stopped 1 ms before its end
      {"natural", 100, 1100, {1100}},  // completes first: it was due before the stop was made
      {"missing", 100, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset + " from " + std::to_string(c.startMs));
    auto fresh = fixture.backend();
    fresh->launch();
    std::vector<double> completions;
    std::shared_ptr<SoundChannel> channel;
    fresh->scheduler().schedule(c.startMs, [&] {
      // The channel is not kept by the logic: the output must keep it playing.
      fresh->platform().sound.play(c.asset)->addCompleteHandler(
          "done", [&] { completions.push_back(fresh->now()); });
    });
    if (c.stopAllMs >= 0) {
      fresh->advanceBy(c.stopAllMs);
      fresh->platform().sound.stopAll();
    }
    fresh->advanceBy(10'000);
    EXPECT_EQ(completions, c.completions);
    EXPECT_EQ(fresh->soundsPlaying(), 0);
  }
}

TEST_F(HeadlessSoundTest, LoopChainedOnCompletionsEndsAtStopAll) {
  std::vector<double> passes;
  std::function<void()> playPass = [&] {
    passes.push_back(backend->now());
    auto channel = sound().play("natural");
    SoundChannel* sender = channel.get();
    channel->addCompleteHandler("onComplete", [&playPass, sender] {
      sender->removeCompleteHandler("onComplete");
      playPass();
    });
  };
  backend->advanceBy(200);
  playPass();
  sound().play("tring");
  EXPECT_EQ(backend->soundsPlaying(), 2);
  backend->advanceBy(3500);  // to 3700: passes at 200, 1200, 2200, 3200
  EXPECT_EQ(backend->soundsPlaying(), 1);
  sound().stopAll();
  EXPECT_EQ(backend->soundsPlaying(), 0);
  backend->advanceBy(60'000);
  EXPECT_EQ(passes, (std::vector<double>{200, 1200, 2200, 3200}));
  EXPECT_EQ(backend->soundsPlaying(), 0);
}

TEST_F(HeadlessSoundTest, ChannelsReportPlayingAndVolumeStays) {
  auto playingOne = sound().play("tring");
  auto failed = sound().play("missing");
  EXPECT_TRUE(playingOne->playing());
  EXPECT_FALSE(failed->playing());
  EXPECT_EQ(backend->soundsPlaying(), 1);
  sound().setMasterVolume(1.5);
  sound().stopAll();
  EXPECT_FALSE(playingOne->playing());
  EXPECT_EQ(backend->masterVolume(), 1.5);
}

}  // namespace
}  // namespace kuis
