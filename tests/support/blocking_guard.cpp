#include "support/blocking_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <future>

namespace kuis::testing {

bool finishesWithin10s(const std::function<void()>& work, const std::filesystem::path& fifo) {
  using namespace std::chrono_literals;
  std::future<void> done = std::async(std::launch::async, work);
  if (done.wait_for(10s) == std::future_status::ready) {
    done.get();
    return true;
  }
  // An open of a FIFO for both ends never blocks, and it wakes any opener
  // waiting for the other end; closing it again ends a waiting read.
  while (done.wait_for(10ms) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  done.get();
  return false;
}

}  // namespace kuis::testing
