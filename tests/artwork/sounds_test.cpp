// The three sound files of artwork/sounds: present and small, made again byte
// for byte by their generator, and decoded by the desktop mixer to sounds of
// the declared length and character (the music loops without a click).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/temp_dir.h"

#ifdef KUIS_HAVE_MIXER
#include <SDL.h>
#include <SDL_mixer.h>
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kSoundDir = fs::path(KUIS_SOURCE_DIR) / "artwork" / "sounds";
const char* const kSounds[] = {"natural", "tring", "suarapilih"};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The generator's list of sounds: name -> its entry for the movie.
nlohmann::json manifest(const fs::path& dir) {
  std::ifstream in(dir / "sounds.json");
  nlohmann::json entries = nlohmann::json::parse(in);
  nlohmann::json byName;
  for (const auto& e : entries) byName[e["name"].get<std::string>()] = e;
  return byName;
}

TEST(SoundFiles, AreAllThereAndSmallTogether) {
  const nlohmann::json entries = manifest(kSoundDir);
  std::uintmax_t total = 0;
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(entries.contains(name));
    const fs::path file = kSoundDir.parent_path() / entries[name]["file"].get<std::string>();
    ASSERT_TRUE(fs::exists(file)) << file;
    total += fs::file_size(file);
    EXPECT_GT(entries[name]["durationMs"].get<double>(), 0);
  }
  EXPECT_LT(total, 400u * 1024u);
  const double music = entries["natural"]["durationMs"];
  EXPECT_GE(music, 15000);
  EXPECT_LE(music, 30000);
}

TEST(SoundFiles, RegenerateToTheSameBytes) {
  kuis::testing::TempDir dir;
  const std::string command = "python3 '" + std::string(KUIS_SOURCE_DIR) +
                              "/tools/sound/synth.py' '" + dir.path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const std::string file : {"natural.mp3", "tring.mp3", "suarapilih.mp3", "sounds.json"}) {
    SCOPED_TRACE(file);
    const std::string fresh = readBytes(dir.path() / file);
    EXPECT_FALSE(fresh.empty());
    EXPECT_TRUE(fresh == readBytes(kSoundDir / file))
        << "artwork/sounds differs from what tools/sound/synth.py makes: run make sounds";
  }
}

#ifdef KUIS_HAVE_MIXER

constexpr int kRate = 44100;

// Opens the mixer on the dummy audio driver, mono 16-bit, so that a decoded
// chunk is plain samples.
class DecodedSounds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  }
  static void TearDownTestSuite() {
    Mix_CloseAudio();
    SDL_Quit();
  }

  // The decoded sound, full scale 1.
  static std::vector<double> decode(const std::string& name) {
    const std::string file = manifest(kSoundDir)[name]["file"];
    Mix_Chunk* chunk = Mix_LoadWAV((kSoundDir.parent_path() / file).c_str());
    EXPECT_NE(chunk, nullptr) << Mix_GetError();
    std::vector<double> samples;
    if (!chunk) return samples;
    const auto* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    for (std::uint32_t i = 0; i < chunk->alen / 2; ++i) samples.push_back(pcm[i] / 32768.0);
    Mix_FreeChunk(chunk);
    return samples;
  }
};

double peak(const std::vector<double>& s) {
  double p = 0;
  for (double v : s) p = std::max(p, std::abs(v));
  return p;
}

// The pitch that the zero crossings suggest, in Hz: enough to tell a bright
// chime from a low tone.
double crossingPitch(const std::vector<double>& s) {
  int crossings = 0;
  for (std::size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  return crossings / 2.0 / (static_cast<double>(s.size()) / kRate);
}

TEST_F(DecodedSounds, HaveTheDeclaredLengthAndRoomForTheGameVolume) {
  const nlohmann::json entries = manifest(kSoundDir);
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    const std::vector<double> s = decode(name);
    const double ms = s.size() * 1000.0 / kRate;
    EXPECT_NEAR(ms, entries[name]["durationMs"].get<double>(), 30);
    // Audible, and unclipped under the game's master volume of 1.5.
    EXPECT_GT(peak(s), 0.1);
    EXPECT_LT(peak(s) * 1.5, 1.0);
  }
}

TEST_F(DecodedSounds, ChimeIsBrightAndWrongAnswerToneIsLow) {
  EXPECT_GT(crossingPitch(decode("tring")), 800);
  EXPECT_LT(crossingPitch(decode("suarapilih")), 300);
}

TEST_F(DecodedSounds, MusicLoopsWithoutAClick) {
  const std::vector<double> s = decode("natural");
  ASSERT_GT(s.size(), 2u);
  // Both ends sit at silence, so the jump from the last sample back to the
  // first is far below anything audible as a click.
  EXPECT_LT(std::abs(s.front()), 0.003);
  EXPECT_LT(std::abs(s.back()), 0.003);
  EXPECT_LT(std::abs(s.back() - s.front()), 0.003);
}

#endif

}  // namespace
