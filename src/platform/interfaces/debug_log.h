// A debug log for developers; nothing in it reaches the player.
#pragma once

#include <string_view>

namespace kuis {

class DebugLog {
 public:
  virtual ~DebugLog() = default;
  virtual void write(std::string_view line) = 0;
};

}  // namespace kuis
