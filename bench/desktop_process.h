// Helpers for the desktop benchmarks that measure whole programs: the game's
// executable `kuis` and, for comparison, a blank LOVE 11.4 window (Debian's
// `love`), each started as a child process on the display in $DISPLAY (run
// them under xvfb-run; scripts/bench-desktop.sh does).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kuis::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The game's executable, beside this benchmark's build directory.
inline std::filesystem::path kuisPath() {
  const auto self = std::filesystem::read_symlink("/proc/self/exe");
  return self.parent_path().parent_path() / "src" / "platform" / "sdl" / "kuis";
}

inline bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A fresh directory for one benchmark run: the children's XDG_DATA_HOME, so
// that no run touches a player's real best score, and the blank LOVE game.
// It is removed with everything in it when the benchmark program ends.
class ScratchDir {
 public:
  ScratchDir() : owner_(getpid()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kuis-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      throw std::runtime_error("cannot make a scratch directory " + pattern + ": " +
                               std::strerror(errno));
    }
    path_ = pattern;
    std::filesystem::create_directories(path_ / "love");
    // Says so on the frame after the first one was presented, as kuis logs
    // its first presented frame.
    std::ofstream(path_ / "love" / "main.lua")
        << "local frames = 0\n"
           "function love.update()\n"
           "  frames = frames + 1\n"
           "  if frames == 2 then io.stdout:write('first frame presented\\n'); "
           "io.stdout:flush() end\n"
           "end\n"
           "function love.draw() end\n";
    std::ofstream(path_ / "love" / "conf.lua")
        << "function love.conf(t) t.window.width = 480; t.window.height = 800 end\n";
  }
  ~ScratchDir() {
    // Only the process that made it: a forked child that ends leaves it be.
    if (getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  pid_t owner_;
  std::filesystem::path path_;
};

inline const std::filesystem::path& scratchDir() {
  static const ScratchDir dir;
  return dir.path();
}

class Child {
 public:
  // Starts argv[0] with its standard output and error on one pipe.
  explicit Child(const std::vector<std::string>& argv) {
    // Made here, before the fork, so that the child shares this process's
    // directory rather than making one of its own that nobody removes.
    const std::string dataHome = scratchDir().string();
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[1], 1);
      dup2(fds[1], 2);
      close(fds[0]);
      close(fds[1]);
      setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
      if (std::getenv("SDL_AUDIODRIVER") == nullptr) setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() { stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads the child's output until a line holds `needle`; false after
  // timeoutMs or when the child's output ends first.
  bool waitForLine(const std::string& needle, double timeoutMs) {
    const auto start = Clock::now();
    while (true) {
      const std::size_t newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        const std::string line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        if (line.find(needle) != std::string::npos) return true;
        continue;
      }
      const double left = timeoutMs - msSince(start);
      if (left <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  // CPU time the child has used, user and system, in seconds (all threads).
  double cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // The child's peak resident memory so far, in megabytes.
  double peakRssMb() const { return statusKb("VmHWM:") / 1024.0; }

  // Ends the child at once (some programs ignore SIGTERM) and reaps it.
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    if (out_ >= 0) {
      close(out_);
      out_ = -1;
    }
  }

 private:
  double statusKb(const std::string& key) const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size()));
    }
    return 0;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// The two programs compared; empty argv when one is not there.
inline std::vector<std::string> kuisCommand() {
  return std::filesystem::exists(kuisPath()) ? std::vector<std::string>{kuisPath().string()}
                                             : std::vector<std::string>{};
}
inline std::vector<std::string> loveCommand() {
  return onPath("love") ? std::vector<std::string>{"love", (scratchDir() / "love").string()}
                        : std::vector<std::string>{};
}

inline bool haveDisplay() {
  return std::getenv("DISPLAY") != nullptr;
}

}  // namespace kuis::bench
