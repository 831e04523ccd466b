// A private X server (Xvfb) for tests that need a real window system: started
// on a free display number, which it reports once it takes connections, and
// stopped with the object. Reads back what the screen shows of a window, and
// covers it as another program's window would.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kuis::testing {

class PrivateXServer {
 public:
  // A 1280 x 1024 screen of the given depth in bits (24 or 16).
  explicit PrivateXServer(int depth = 24);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", or empty if the server did not start.
  const std::string& display() const { return display_; }

  // What the screen shows of an SDL window on this server, 0xRRGGBB row by
  // row (each channel's top bits, as many as the screen has); empty if it
  // cannot be read.
  std::vector<std::uint32_t> windowPixels(SDL_Window* window) const;

  // Shows a magenta window over the whole screen and takes it away again:
  // what the windows below showed is gone until they draw it again.
  void coverAndUncover() const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Points DISPLAY at a display while it lives, so that SDL opens its windows
// there, and puts back what DISPLAY was (or its absence) after.
class DisplayOverride {
 public:
  explicit DisplayOverride(const std::string& display);
  ~DisplayOverride();
  DisplayOverride(const DisplayOverride&) = delete;
  DisplayOverride& operator=(const DisplayOverride&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace kuis::testing
