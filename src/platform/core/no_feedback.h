// Touch feedback and screen descriptions for a back end that has neither
// (the desktop): both do nothing.
#pragma once

#include <string_view>

#include "platform/interfaces/haptics.h"
#include "platform/interfaces/screen_description.h"

namespace kuis {

class NoHaptics final : public Haptics {
 public:
  void pulse(int) override {}
};

class NoScreenDescription final : public ScreenDescription {
 public:
  void describe(std::string_view) override {}
};

}  // namespace kuis
