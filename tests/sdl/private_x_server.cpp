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

#include <cstdlib>

// Runs one Xvfb process per PrivateXServer and learns its display number through a pipe; display_
// stays empty unless a whole line arrives. Reading pixels and covering the screen each open their
// own short-lived Xlib connection to that display, apart from SDL's, so they work on what the
// server holds. A DisplayOverride has to exist before SDL connects for its window to land on this
// server.
extern char** environ;

namespace kuis::testing {

PrivateXServer::PrivateXServer(int depth) {
  int fds[2];
  if (pipe(fds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const std::string fd = std::to_string(fds[1]);
  const std::string screen = "1280x1024x" + std::to_string(depth);
  const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                        screen.c_str(), "-nolisten",  "tcp",      "-noreset", nullptr};
  if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a server that dies early gives end of file, so read
  // returns 0 and the loop below stops without waiting out the poll.
  close(fds[1]);
  // Xvfb writes the display's number and a newline when it is ready.
  std::string number;
  pollfd ready{fds[0], POLLIN, 0};
  char c = 0;
  // The 10 second limit applies to each byte. Display 99 arrives as '9', '9', newline and becomes
  // ":99"; a timeout leaves display_ empty but pid_ set, so the destructor still stops the
  // process.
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
      // A channel's bits, moved up to the top of its byte.
      const auto channel = [](unsigned long pixel, unsigned long mask) {
        // Without a set bit in the mask, the search for low would never end.
        if (mask == 0) return 0u;
        int low = 0, bits = 0;
        while (((mask >> low) & 1) == 0) ++low;
        while (((mask >> (low + bits)) & 1) != 0) ++bits;
        const auto value = static_cast<unsigned>((pixel & mask) >> low);
        // With a 5-bit red mask of 0xf800, low is 11 and bits is 5, so full red comes out as 31 <<
        // 3 = 248, not 255.
        return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
      };
      for (int y = 0; y < image->height; ++y) {
        for (int column = 0; column < image->width; ++column) {
          const unsigned long p = XGetPixel(image, column, y);
          pixels.push_back(channel(p, image->red_mask) << 16 | channel(p, image->green_mask) << 8 |
                           channel(p, image->blue_mask));
        }
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(x);
  return pixels;
}

void PrivateXServer::coverAndUncover() const {
  Display* x = XOpenDisplay(display_.c_str());
  if (x == nullptr) return;
  const int screen = DefaultScreen(x);
  XColor magenta{};
  magenta.red = magenta.blue = 0xffff;
  XAllocColor(x, DefaultColormap(x, screen), &magenta);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = magenta.pixel;
  const Window cover =
      XCreateWindow(x, RootWindow(x, screen), 0, 0, static_cast<unsigned>(DisplayWidth(x, screen)),
                    static_cast<unsigned>(DisplayHeight(x, screen)), 0, CopyFromParent, InputOutput,
                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, cover);
  // Xlib queues requests; this waits until the server has handled the mapping before the destroy
  // is sent.
  XSync(x, False);
  XDestroyWindow(x, cover);
  XSync(x, False);
  XCloseDisplay(x);
}

DisplayOverride::DisplayOverride(const std::string& display) {
  // Copied into a string because setenv may invalidate the pointer getenv returned.
  if (const char* current = std::getenv("DISPLAY")) saved_ = current;
  setenv("DISPLAY", display.c_str(), 1);
}

DisplayOverride::~DisplayOverride() {
  if (saved_) {
    setenv("DISPLAY", saved_->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

}  // namespace kuis::testing
