/*
 * Creates a uniquely named directory and ties its lifetime to the object, whose destructor deletes
 * the whole tree without throwing.
 */
#include "sim/temp_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace kuis::sim {

TempDirectory::TempDirectory(const char* prefix, const std::filesystem::path& base) {
  const std::filesystem::path in = base.empty() ? std::filesystem::temp_directory_path() : base;
  // mkdtemp overwrites the six X characters in place, so the string must be writable and
  // afterwards holds the real name.
  std::string pattern = (in / prefix).string() + "XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::filesystem::filesystem_error("cannot make a temporary directory", pattern,
                                            std::error_code(errno, std::generic_category()));
  }
  path_ = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;  // nothing sensible to do about a failed clean-up here
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kuis::sim
