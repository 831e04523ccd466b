// A fresh, empty temporary directory, removed with everything in it when the
// object goes.
#pragma once

#include <filesystem>

namespace kuis::sim {

class TempDirectory {
 public:
  // Makes a new directory under the system's temporary directory, its name
  // starting with prefix. Throws std::filesystem::filesystem_error on failure.
  explicit TempDirectory(const char* prefix = "kuis-sim-");
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kuis::sim
