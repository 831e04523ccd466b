// A fresh, empty temporary directory, removed with everything in it when the
// object goes.
#pragma once

#include <filesystem>

namespace kuis::sim {

class TempDirectory {
 public:
  // Makes a new directory in base (the system's temporary directory when
  // empty), its name starting with prefix. Throws
  // std::filesystem::filesystem_error on failure.
  explicit TempDirectory(const char* prefix = "kuis-sim-", const std::filesystem::path& base = {});
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kuis::sim
