// Xlib's names (None, Status, ...) stay in this file.
#include "private_x_server.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kuis::testing {

PrivateXServer::PrivateXServer() {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
  if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  // Xvfb writes the display's number and a newline when it is ready.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  while (pid_ > 0 && poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
    number += c;
  }
  close(fds[0]);
  if (c == '\n' && !number.empty()) display_ = ":" + number;
}

PrivateXServer::~PrivateXServer() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::uint32_t> PrivateXServer::windowPixels(SDL_Window* window) const {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x, info.info.x11.window, &attributes) != 0) {
    XImage* image = XGetImage(x, info.info.x11.window, 0, 0, attributes.width, attributes.height,
                              AllPlanes, ZPixmap);
    if (image != nullptr) {
      for (int y = 0; y < image->height; ++y) {
        for (int column = 0; column < image->width; ++column) {
          pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, column, y)) & 0xffffff);
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(x);
  return pixels;
}

}  // namespace kuis::testing
