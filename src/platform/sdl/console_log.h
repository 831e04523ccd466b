// The desktop's debug log: one line per entry on standard error, prefixed
// with the program's name so that it stands out among other output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces/debug_log.h"

namespace kuis {

class ConsoleLog final : public DebugLog {
 public:
  explicit ConsoleLog(bool print = true) : print_(print) {}
  void write(std::string_view line) override {
    // A long session logs a line or two per game; only the latest are kept.
    if (lines_.size() == kKept) lines_.erase(lines_.begin(), lines_.begin() + kKept / 2);
    lines_.emplace_back(line);
    if (print_) std::fprintf(stderr, "kuis: %.*s\n", static_cast<int>(line.size()), line.data());
  }
  // The lines written, the latest kKept at most, for tests.
  const std::vector<std::string>& lines() const { return lines_; }
  static constexpr std::size_t kKept = 1000;

 private:
  bool print_;
  std::vector<std::string> lines_;
};

}  // namespace kuis
