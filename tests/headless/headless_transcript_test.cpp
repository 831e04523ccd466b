// The transcript: which frames get a line, what the logic set, quoting, the
// switch that turns recording off, and byte-for-byte repeatable runs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "platform/headless/number_text.h"

namespace kuis {
namespace {

using Lines = std::vector<std::string>;

// Runs scripted logic on headless back ends and compares the transcript with exact lines, which
// begin with the time in milliseconds. Frame actions are set before launch and reached by
// advancing the clock, so the lines fall at known times. One test turns recording off and checks
// that the state still changes; the last repeats one timed run with equal and different seeds.
// Back ends made within a test share the fixture's movie and storage directory.
class HeadlessTranscriptTest : public ::testing::Test {
 protected:
  testing::HeadlessFixture fixture;
};

TEST_F(HeadlessTranscriptTest, FramesWithAnActionOrALabelGetALine) {
  auto backend = fixture.backend();
  StagePlayer& stage = backend->stage();
  // Frames 1, 3 and 7 earn their line by an action, 5 and 30 by a label; a frame without a label
  // shows a dash.
  for (int frame : {1, 3, 7}) stage.setFrameAction(frame, [] {});
  backend->launch();
  // Runs well past frame 30, so the expected lines also require that playback does not wrap round
  // to frame 1.
  backend->advanceBy(2000);
  // Times are whole milliseconds, rounded down: frame 3 at 83.3 ms, 30 at 1208.3 ms.
  EXPECT_EQ(backend->transcript().lines(),
            (Lines{"0 frame 1 -", "83 frame 3 -", "166 frame 5 depan", "250 frame 7 -",
                   "1208 frame 30 akhir"}));
}

TEST_F(HeadlessTranscriptTest, RecordsWhatTheLogicSet) {
  std::ostringstream sink;
  auto backend = fixture.backend();
  // Attached before launch so that the stream gets the lines from the first one on.
  backend->transcript().setSink(&sink);
  StagePlayer& stage = backend->stage();
  stage.setFrameAction(2, [&] {
    Platform& p = backend->platform();
    stage.object("text_a").setText("say \"ya\"\\\n\r\ttidak");
    stage.object("mc_a").setVisible(false);
    stage.object("mc_a").setVisible(true);
    stage.object("mc_a").showPicture("on");
    p.sound.setMasterVolume(1.5);
    p.sound.play("natural");
    p.sound.stopAll();
    p.log.write("data sudah ada");
    p.storage.create("hasil.txt", "0");
    p.storage.replace("hasil.txt", "27");
  });
  backend->launch();
  // Frame 2 comes at 1000 / 24 = 41.67 ms, hence 41 in the lines. Frame 3, at 83.3 ms, is passed
  // too but has neither action nor label and adds nothing.
  backend->advanceBy(100);
  const Lines expected = {
      "41 frame 2 -",
      R"(41 text text_a "say \"ya\"\\\n\r\ttidak")",
      "41 hide mc_a",
      "41 show mc_a",
      "41 picture mc_a on",
      "41 volume 1.5",
      "41 sound play natural",
      "41 sound stopall",
      R"(41 log "data sudah ada")",
      R"(41 file create "0")",
      R"(41 file write "27")",
  };
  EXPECT_EQ(backend->transcript().lines(), expected);
  std::string streamed;
  for (const auto& line : expected) streamed += line + "\n";
  EXPECT_EQ(sink.str(), streamed);
}

TEST_F(HeadlessTranscriptTest, NothingIsRecordedWithRecordingOff) {
  HeadlessOptions options;
  options.record = false;
  auto backend = fixture.backend(options);
  StagePlayer& stage = backend->stage();
  stage.setFrameAction(2, [&] {
    stage.object("text_a").setText("5");
    backend->platform().log.write("line");
    backend->platform().sound.play("tring");
    backend->platform().storage.create("hasil.txt", "0");
  });
  backend->launch();
  backend->advanceBy(1000);
  backend->keyDown(kKeyBack);
  // Only the record is off: the text is still set and the back key still ends the app.
  EXPECT_EQ(backend->stage().object("text_a").text(), "5");
  EXPECT_TRUE(backend->transcript().lines().empty());
  EXPECT_TRUE(backend->exited());
}

// 9007199254740993 is 2^53 + 1, which a double cannot hold; the literal is already rounded to 2^53
// before it is formatted.
TEST_F(HeadlessTranscriptTest, VolumesAsShortestText) {
  const std::pair<double, const char*> cases[] = {
      {1.5, "1.5"},       {1, "1"},        {0, "0"},
      {0.1, "0.1"},       {1e20, "1e+20"}, {9007199254740993.0, "9007199254740992"},
      {2.5e-7, "2.5e-07"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

// A run that draws random numbers, plays sounds, times and touches; its
// transcript must come out the same, byte for byte, for the same seed.
Lines scriptedRun(testing::HeadlessFixture& fixture, std::uint64_t seed,
                  const std::vector<double>& forced) {
  HeadlessOptions options;
  options.seed = seed;
  auto backend = fixture.backend(options);
  Platform& p = backend->platform();
  // Started at frame 3 (83.3 ms), the six ticks fall from 383.3 to 1883.3 ms, all within the 3000
  // ms run. The count includes the current tick, so ticks 2, 4 and 6 play the sound.
  auto timer = p.timers.makeTimer(300, 6);
  timer->addTickHandler("draw", [&] {
    p.log.write(numberText(p.random.next()));
    if (timer->currentCount() % 2 == 0) p.sound.play("tring");
  });
  backend->stage().setFrameAction(3, [&] { timer->start(); });
  backend->queueDraws(forced);
  backend->launch();
  backend->advanceBy(1000);
  backend->touch(TouchPhase::Begin, 50, 50);
  backend->advanceBy(2000);
  return backend->transcript().lines();
}

TEST_F(HeadlessTranscriptTest, SameSeedSameRunByteForByte) {
  const Lines first = scriptedRun(fixture, 9, {});
  EXPECT_EQ(scriptedRun(fixture, 9, {}), first);
  EXPECT_NE(scriptedRun(fixture, 10, {}), first);
  // Forced draws come first; the seeded draws then follow as before.
  const Lines forced = scriptedRun(fixture, 9, {0, 0.5});
  std::vector<std::string> logs, forcedLogs;
  for (const auto& line : first) {
    // Drops the time in front, because the same seeded draw is logged two ticks later in the
    // forced run.
    if (line.find(" log ") != std::string::npos) logs.push_back(line.substr(line.find(" log ")));
  }
  for (const auto& line : forced) {
    if (line.find(" log ") != std::string::npos) {
      forcedLogs.push_back(line.substr(line.find(" log ")));
    }
  }
  // Asserted, not expected, because the indexing and iterator arithmetic below need all six
  // entries.
  ASSERT_EQ(logs.size(), 6u);
  ASSERT_EQ(forcedLogs.size(), 6u);
  EXPECT_EQ(forcedLogs[0], R"( log "0")");
  EXPECT_EQ(forcedLogs[1], R"( log "0.5")");
  // Two forced draws take ticks 1 and 2, so forced entries 3 to 6 must equal seeded entries 1 to
  // 4.
  EXPECT_EQ(Lines(forcedLogs.begin() + 2, forcedLogs.end()), Lines(logs.begin(), logs.end() - 2));
}

}  // namespace
}  // namespace kuis
