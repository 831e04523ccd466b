// The headless back end's touch feedback and screen descriptions: each pulse
// and each description kept with its moment, for tests to read. They stay
// out of the transcript, which tells what the game did to the stage and the
// platform's older parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scheduler.h"
#include "platform/interfaces/haptics.h"
#include "platform/interfaces/screen_description.h"

namespace kuis {

struct HapticPulse {
  double atMs = 0;
  int ms = 0;
};

class RecordingHaptics final : public Haptics {
 public:
  explicit RecordingHaptics(const Scheduler& scheduler) : scheduler_(scheduler) {}
  void pulse(int ms) override { pulses_.push_back(HapticPulse{scheduler_.now(), ms}); }
  const std::vector<HapticPulse>& pulses() const { return pulses_; }

 private:
  const Scheduler& scheduler_;
  std::vector<HapticPulse> pulses_;
};

class RecordingScreenDescription final : public ScreenDescription {
 public:
  void describe(std::string_view text) override { said_.emplace_back(text); }
  const std::vector<std::string>& said() const { return said_; }

 private:
  std::vector<std::string> said_;
};

}  // namespace kuis
