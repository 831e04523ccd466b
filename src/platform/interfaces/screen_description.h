// What the screen shows, in words, for a screen reader: the platform gives
// the app's picture this text as its accessible name and reads each new one
// out where it can.
#pragma once

#include <string_view>

namespace kuis {

class ScreenDescription {
 public:
  virtual ~ScreenDescription() = default;
  virtual void describe(std::string_view text) = 0;
};

}  // namespace kuis
