// Sound: the background music loop and the two answer sounds.
//
// The loop is a chain of passes: each pass's completion notice starts the
// next one, so a stop (which sends no notice) ends it. The master volume is
// 1.5 from the first pass on and is never lowered; muting silences the
// output apart from it.
#pragma once

#include <memory>
#include <string>

#include "platform/interfaces/sound_output.h"

namespace kuis {

class Sound {
 public:
  static constexpr double kMasterVolume = 1.5;

  // Non-owning; the output outlives this object.
  explicit Sound(SoundOutput& output) : output_(output) {}

  // A fresh music loop from the beginning of `natural`. Does not stop a loop
  // already playing: every way back to the menu stops all sound first.
  void startMusic();
  // The wrong-answer sound, `suarapilih`, once, over everything playing.
  void suarapilih1();
  // The right-answer sound, `tring`, once, over everything playing.
  void suarapilih2();
  // Stops every channel; the music loop ends. The volume stays.
  void stopAllSounds();
  // The sound button's choice, for the run of the app: every sound silenced
  // or heard, the loop and the volume going on as they would.
  void setMuted(bool muted) { output_.setMuted(muted); }
  bool muted() const { return output_.muted(); }

 private:
  void playSound();
  void onComplete(const std::weak_ptr<SoundChannel>& sender);

  SoundOutput& output_;
  // The music: the asset each pass plays.
  std::string suaranatural;
  // The channel of the pass playing now, carrying onComplete.
  std::shared_ptr<SoundChannel> suaranaturala;
};

}  // namespace kuis
