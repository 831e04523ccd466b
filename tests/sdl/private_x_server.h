// A private X server (Xvfb) for tests that need a real window system: started
// on a free display number, which it reports once it takes connections, and
// stopped with the object. Reads back what the screen shows of a window.
#pragma once

#include <SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kuis::testing {

class PrivateXServer {
 public:
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", or empty if the server did not start.
  const std::string& display() const { return display_; }

  // What the screen shows of an SDL window on this server, 0xRRGGBB row by
  // row; empty if it cannot be read.
  std::vector<std::uint32_t> windowPixels(SDL_Window* window) const;

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace kuis::testing
