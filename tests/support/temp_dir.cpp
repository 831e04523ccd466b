#include "support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kuis::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kuis-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary directory from " + pattern + ": " +
                             std::strerror(errno));
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;  // a leftover directory must not fail a test
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kuis::testing
