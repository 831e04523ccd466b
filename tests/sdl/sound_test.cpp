// Sound on SDL2_mixer under SDL's dummy audio driver, which plays in real
// time on its own thread: completion notices come to the stage thread,
// stopped channels send none, many plays at once each complete, and bad
// sounds are silent and logged. These wait for real sound to play, a few
// tenths of a second each, bounded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/sdl/sdl_mixer_library.h"
#include "platform/sdl/sdl_sound_output.h"
#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

// Runs the loop, sleeping in its wait for events, until done() or 5 s.
template <typename Done>
bool waitReal(SdlRun& run, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    run.backend().step(10);
  }
  return true;
}

TEST(SdlSound, CompletionsArriveOnTheStageThread) {
  SdlRun run;
  run.backend().launch();
  SdlSoundOutput& sound = run.backend().sound();
  std::thread::id heardOn;
  int heard = 0;
  auto channel = sound.play("tring");
  ASSERT_TRUE(sound.deviceOpen());
  EXPECT_TRUE(channel->playing());
  channel->addCompleteHandler("done", [&] {
    ++heard;
    heardOn = std::this_thread::get_id();
  });
  ASSERT_TRUE(waitReal(run, [&] { return heard > 0; })) << "no completion notice";
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(heardOn, std::this_thread::get_id());
  EXPECT_FALSE(channel->playing());
  EXPECT_EQ(sound.playingCount(), 0);
}

TEST(SdlSound, ManyPlaysAtOnceEachCompleteOnce) {
  SdlRun run;
  run.backend().launch();
  SdlSoundOutput& sound = run.backend().sound();
  constexpr int kPlays = 40;  // more than the mixer's first channels
  std::vector<int> heard(kPlays, 0);
  std::vector<std::shared_ptr<SoundChannel>> channels;
  for (int i = 0; i < kPlays; ++i) {
    channels.push_back(sound.play(i % 2 ? "tring" : "suarapilih"));
    channels.back()->addCompleteHandler("done", [&heard, i] { ++heard[i]; });
  }
  EXPECT_EQ(sound.playingCount(), kPlays);
  ASSERT_TRUE(waitReal(run, [&] { return sound.playingCount() == 0; }));
  run.backend().step(50);
  for (int i = 0; i < kPlays; ++i) EXPECT_EQ(heard[i], 1) << "play " << i;
}

TEST(SdlSound, StoppedChannelsSendNoNotice) {
  SdlRun run;
  run.backend().launch();
  SdlSoundOutput& sound = run.backend().sound();
  int heard = 0;
  auto first = sound.play("natural");
  auto second = sound.play("tring");
  for (auto& channel : {first, second}) channel->addCompleteHandler("done", [&] { ++heard; });
  sound.stopAll();
  EXPECT_EQ(sound.playingCount(), 0);
  EXPECT_FALSE(first->playing());
  // Longer than both sounds: a notice would have come by now.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < end) run.backend().step(10);
  EXPECT_EQ(heard, 0);
  // The output still works after a stop.
  auto third = sound.play("tring");
  third->addCompleteHandler("done", [&] { ++heard; });
  EXPECT_TRUE(waitReal(run, [&] { return heard == 1; }));
}

// Muted, every channel mixes at level 0 and sounds still play through and
// complete; unmuted, they are heard again; the master level is kept apart.
TEST(SdlSound, MutedSoundsPlayUnheardAndComplete) {
  SdlRun run;
  run.backend().launch();
  SdlSoundOutput& sound = run.backend().sound();
  sound.setMasterVolume(1.5);
  sound.setMuted(true);
  int heard = 0;
  auto channel = sound.play("tring");
  ASSERT_TRUE(sound.deviceOpen());
  channel->addCompleteHandler("done", [&] { ++heard; });
  EXPECT_TRUE(sound.muted());
  EXPECT_EQ(mixer()->volume(-1, -1), 0) << "every channel silent";
  EXPECT_EQ(sound.masterVolume(), 1.5);
  ASSERT_TRUE(waitReal(run, [&] { return heard == 1; })) << "a muted sound completes";
  sound.setMuted(false);
  EXPECT_GT(mixer()->volume(-1, -1), 0);
  auto again = sound.play("tring");
  EXPECT_TRUE(again->playing());
  EXPECT_GT(mixer()->volume(-1, -1), 0);
}

// The game's own sound files (whatever their encoding) open in the mixer.
TEST(SdlSound, TheGamesSoundsPlay) {
  if (!std::filesystem::exists(KUIS_DEFAULT_MOVIE)) GTEST_SKIP() << "no artwork yet";
  const auto movie = loadMovie(KUIS_DEFAULT_MOVIE);
  SdlRun run(SdlRunOptions{.movie = movie});
  run.backend().launch();
  for (const SoundAsset& asset : movie->sounds) {
    EXPECT_TRUE(run.backend().sound().play(asset.name)->playing()) << asset.file;
  }
  EXPECT_FALSE(run.logged("sound ")) << run.log().lines().back();
}

struct BadSound {
  const char* what;
  const char* asset;
  const char* logged;
};

class BadSounds : public ::testing::TestWithParam<BadSound> {};

TEST_P(BadSounds, AreSilentAndLogged) {
  TempDir dir;
  const auto path = writeContractMovie(dir.path());
  std::ofstream(dir.path() / "sounds" / "tring.wav", std::ios::trunc) << "not a sound";
  SdlRun run(SdlRunOptions{.movie = loadMovie(path)});
  run.backend().launch();
  SdlSoundOutput& sound = run.backend().sound();
  auto channel = sound.play(GetParam().asset);
  EXPECT_FALSE(channel->playing());
  EXPECT_EQ(sound.playingCount(), 0);
  EXPECT_TRUE(run.logged(GetParam().logged)) << "nothing in the log about " << GetParam().asset;
  // Good sounds go on playing.
  EXPECT_TRUE(sound.play("suarapilih")->playing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSounds,
    ::testing::Values(BadSound{"unreadable_file", "tring", "sound tring: cannot load"},
                      BadSound{"unknown_asset", "nosuch", "sound nosuch: the movie has no such"}),
    [](const auto& info) { return std::string(info.param.what); });

// Standard error, as written to file descriptor 2 while the object lives
// (by this program and every library in it).
class StandardErrorCapture {
 public:
  StandardErrorCapture() : file_(std::tmpfile()), saved_(dup(2)) {
    std::fflush(stderr);
    dup2(fileno(file_), 2);
  }
  ~StandardErrorCapture() { restore(); }
  std::string text() {
    restore();
    std::rewind(file_);
    std::string all;
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) all += static_cast<char>(c);
    return all;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  FILE* file_;
  int saved_;
};

// SDL's ALSA driver, with a sound card or without one (the usual case on a
// build machine): the only word about it is the debug log's "sound off"
// line, none of alsa-lib's own lines on standard error.
TEST(SdlSound, TheAlsaDriverPrintsNothingOfItsOwn) {
  SdlRun run(SdlRunOptions{.audioDriver = "alsa"});
  run.backend().launch();
  StandardErrorCapture err;
  run.backend().sound().openDevice();
  const std::string printed = err.text();
  EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
  if (!run.backend().sound().deviceOpen()) {
    EXPECT_TRUE(run.logged("sound off")) << "the log does not say why there is no sound";
  }
}

// The limiter after the gain stage: quiet signals pass unchanged, loud ones
// are bent below full scale instead of clipped, and the curve is odd and
// rises everywhere.
TEST(SdlSoundLimiter, BendsPeaksBelowFullScale) {
  struct Case {
    float in;
    float low, high;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f},     {0.25f, 0.25f, 0.25f}, {0.8f, 0.8f, 0.8f},   {0.9f, 0.88f, 0.9f},
      {1.2f, 0.97f, 0.9999f}, {1.5f, 0.99f, 1.0f},   {6.0f, 0.999f, 1.0f}, {-1.5f, -1.0f, -0.99f},
  };
  for (const Case& c : cases) {
    const float out = SdlSoundOutput::limit(c.in);
    EXPECT_GE(out, c.low) << c.in;
    EXPECT_LE(out, c.high) << c.in;
  }
  float previous = SdlSoundOutput::limit(-4.0f);
  for (float x = -4.0f; x <= 4.0f; x += 0.01f) {
    const float y = SdlSoundOutput::limit(x);
    EXPECT_GE(y, previous) << x;
    EXPECT_LE(std::abs(y), 1.0f) << x;
    EXPECT_FLOAT_EQ(SdlSoundOutput::limit(-x), -y);
    previous = y;
  }
}

}  // namespace
}  // namespace kuis::testing
