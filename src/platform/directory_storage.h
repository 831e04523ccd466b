// Storage on a real directory of the file system (POSIX).
//
// replace() is crash-safe: the bytes go to a temporary file beside the target
// (".NAME.tmp"), which is flushed to disk, renamed over the target, and the
// directory is flushed too; a crash at any moment leaves the old bytes or the
// new ones. A temporary file left by an interrupted write is never read; it is
// removed when a storage is made on the directory and by the next replace().
// create() makes the file only if it is absent. Files hold exactly the bytes
// given: no line end, no framing.
//
// Every failure comes back as a message naming the file and the system's
// reason ("hasil.txt: cannot write /data/.hasil.txt.tmp: No space left on
// device"); nothing throws.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/storage.h"

namespace kuis {

class DirectoryStorage final : public Storage {
 public:
  struct Options {
    // Flush files and the directory to the device (fsync). Off only where
    // durability does not matter, e.g. fast simulated runs.
    bool sync = true;
  };

  // Failures a test can make happen; each holds until cleared.
  struct Faults {
    // replace() stops as if the app died right after the temporary file was
    // written and flushed: no rename; it reports the interruption.
    bool crashAfterTempWrite = false;
    // Writes fail as on a full device (ENOSPC).
    bool diskFull = false;
    // Reads fail as on a bad device (EIO).
    bool readError = false;
  };

  // dir is the app's private directory. It need not exist; if it does not,
  // every operation reports so. Removes leftover temporary files in it.
  explicit DirectoryStorage(std::filesystem::path dir);
  DirectoryStorage(std::filesystem::path dir, Options options);

  const std::filesystem::path& directory() const { return dir_; }
  void setFaults(const Faults& faults) { faults_ = faults; }

  bool exists(std::string_view name) override;
  StorageRead read(std::string_view name) override;
  std::string create(std::string_view name, std::string_view bytes) override;
  std::string replace(std::string_view name, std::string_view bytes) override;

  // The temporary file that replace() writes for a name.
  std::filesystem::path tempPath(std::string_view name) const;

 private:
  struct WriteResult {
    int error;              // errno, 0 when all went well
    std::string_view what;  // the step that failed
  };
  // Writes all of bytes to fd, flushes it when syncing, and closes it.
  WriteResult writeAndClose(int fd, std::string_view bytes);
  void removeLeftovers();

  std::filesystem::path dir_;
  Options options_;
  Faults faults_;
};

}  // namespace kuis
