// Touch feedback: a pulse of the device's vibration, where it has one.
#pragma once

namespace kuis {

class Haptics {
 public:
  virtual ~Haptics() = default;
  // One pulse of about this many milliseconds; nothing where the device
  // cannot vibrate.
  virtual void pulse(int ms) = 0;
};

}  // namespace kuis
