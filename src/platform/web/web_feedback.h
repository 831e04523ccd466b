// The page's touch feedback and screen description (web_host.h): a pulse is
// navigator.vibrate where the browser has it; a description becomes the
// canvas's accessible name and the text of a live region that screen readers
// read out. Nothing of either is kept here.
#pragma once

#include <string_view>

#include "platform/interfaces/haptics.h"
#include "platform/interfaces/screen_description.h"

namespace kuis {

class WebHaptics final : public Haptics {
 public:
  void pulse(int ms) override;
};

class WebScreenDescription final : public ScreenDescription {
 public:
  void describe(std::string_view text) override;
};

}  // namespace kuis
