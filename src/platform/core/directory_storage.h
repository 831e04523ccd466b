// Storage on a real directory of the file system (POSIX).
//
// Both writes are crash-safe: the bytes go to a temporary file beside the
// target (".NAME.tmp"), which is flushed to disk and then put in place, and
// the directory is flushed too. replace() renames it over the target, so a
// crash or a power cut at any moment leaves the old bytes or the new ones.
// create() puts it in place only if no file is there yet (a rename that never
// replaces; a hard link where the file system lacks that; where it has no
// hard links either, a rename made only while nothing is there, which is
// enough in a directory that the app alone writes), so a crash leaves no file
// or the whole of the new one. A leftover of an interrupted
// write is never read; the next write steps over it, whatever it is, and a
// storage made on the directory removes it. Files hold exactly the bytes
// given: no line end, no framing.
//
// Only a regular file of at most kMaxReadBytes is read: the open never waits
// (a FIFO), and nothing endless (a link to a device) is read.
//
// Every failure comes back as a message naming the file, the step and the
// reason ("hasil.txt: cannot write /data/.hasil.txt.tmp: No space left on
// device"); nothing throws.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/interfaces/storage.h"

namespace kuis {

class DirectoryStorage final : public Storage {
 public:
  // Far above any best score; a larger file is refused, not read.
  static constexpr std::size_t kMaxReadBytes = 64 * 1024;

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
    // The file system knows no rename that never replaces (EINVAL), as some
    // do not: create() falls back to a hard link.
    bool noExclusiveRename = false;
    // Nor hard links (EPERM): create() falls back to a rename made only while
    // nothing is there.
    bool noHardLinks = false;
  };

  // One file-system call made by create() or replace(), reported right after
  // it returned. What crash and power-cut tests see of the storage: they kill
  // the process at a step, or replay the steps as a device might keep them.
  struct Step {
    enum class Call {
      Create,           // path: a new, empty file opened for writing
      Write,            // path: bytes appended
      Sync,             // path: its data flushed to the device (fsync)
      Close,            // path
      Rename,           // path renamed to target, replacing what target named
      RenameNoReplace,  // path renamed to target only if target is absent
      Link,             // target made a second name of path
      Unlink,           // path's name removed
      SyncDirectory,    // path: the directory's entries flushed to the device
    };
    Call call;
    std::filesystem::path path;
    std::filesystem::path target;  // Rename, RenameNoReplace, Link
    std::string_view bytes;        // Write
    int error = 0;                 // the call's errno, 0 when it succeeded
  };
  using StepObserver = std::function<void(const Step&)>;

  // dir is the app's private directory. It need not exist; if it does not,
  // every operation reports so. Removes leftover temporary files in it.
  explicit DirectoryStorage(std::filesystem::path dir);
  DirectoryStorage(std::filesystem::path dir, Options options);

  const std::filesystem::path& directory() const { return dir_; }
  void setFaults(const Faults& faults) { faults_ = faults; }
  // Told of every step of the writes from now on; empty to stop.
  void setStepObserver(StepObserver observer) { observer_ = std::move(observer); }

  bool exists(std::string_view name) override;
  StorageRead read(std::string_view name) override;
  std::string create(std::string_view name, std::string_view bytes) override;
  std::string replace(std::string_view name, std::string_view bytes) override;

  // The temporary file that the writes use for a name, unless a leftover
  // that cannot be removed (a directory with something in it) holds it.
  std::filesystem::path tempPath(std::string_view name) const;

 private:
  struct WriteResult {
    int error;              // errno, 0 when all went well
    std::string_view what;  // the step that failed
  };
  struct TempFile {
    int fd = -1;
    std::filesystem::path path;
    int error = 0;  // when fd < 0
  };
  // Makes a new temporary file for name, stepping over any leftover.
  TempFile openTemp(std::string_view name);
  // Writes all of bytes to the temporary file, flushes it when syncing, and
  // closes it; on failure removes it too.
  WriteResult writeTemp(const TempFile& temp, std::string_view bytes);
  // Renames temp to path only if path is absent; 0 or errno.
  int placeNew(const std::filesystem::path& temp, const std::filesystem::path& path);
  // Flushes the directory's entries when syncing; "" or the message for name.
  std::string syncDirectory(std::string_view name);
  void removeQuietly(const std::filesystem::path& path);
  void report(Step::Call call, const std::filesystem::path& path, int error,
              const std::filesystem::path& target = {}, std::string_view bytes = {}) const;
  void removeLeftovers();

  std::filesystem::path dir_;
  Options options_;
  Faults faults_;
  StepObserver observer_;
};

}  // namespace kuis
