// Storage on a real directory of the file system (POSIX).
//
// Both writes are crash-safe: the bytes go to a temporary file beside the
// target, of a name no other write uses (".NAME.XXXXXX.tmp"), which is
// flushed to disk and then put in place, and the directory is flushed too.
// replace() renames it over the target, so a crash or a power cut at any
// moment leaves the old bytes or the new ones. create() puts it in place only
// if no file is there yet (a rename that never replaces; a hard link where
// the file system lacks that; where it has no hard links either, a rename
// made only while nothing is there), so a crash leaves no file or the whole
// of the new one.
//
// Two copies of the app may share the directory (two windows of the game):
// each write makes its own temporary file and touches no other, so the last
// writer wins and no one's file is emptied or torn. A write holds a shared
// lock on the directory (flock) from its temporary file's creation to its
// end; a storage made on the directory removes the leftovers of interrupted
// writes only while it can take that lock exclusively, i.e. while no write is
// in flight in any process. A leftover is never read. Files hold exactly the
// bytes given: no line end, no framing.
//
// The directory may hold the user's own files too (a tool given a folder):
// the clean-up removes only regular files named as this storage names its
// temporary files, and a write of NAME the ".NAME.tmp" an earlier version
// left; never a directory, a link, or any other file.
//
// Only a regular file of at most kMaxReadBytes is read: the open never waits
// (a FIFO), and nothing endless (a link to a device) is read.
//
// Every failure comes back as a message naming the file, the step and the
// reason ("hasil.txt: cannot write /data/.hasil.txt.Zx81Qa.tmp: No space
// left on device"); nothing throws.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
    // written and flushed: no rename; it reports the interruption. The file
    // stays until this storage's next write or the next launch.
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
    // The next this many write calls take no bytes and return 0, as a device
    // may; each such call counts this down.
    long zeroByteWrites = 0;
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

  // dir is the app's private directory, or a folder of the user's. It need
  // not exist; if it does not, every operation reports so. Removes leftover
  // temporary files in it unless another storage on it is writing.
  explicit DirectoryStorage(std::filesystem::path dir);
  DirectoryStorage(std::filesystem::path dir, Options options);

  const std::filesystem::path& directory() const { return dir_; }
  void setFaults(const Faults& faults) { faults_ = faults; }
  const Faults& faults() const { return faults_; }
  // Told of every step of the writes from now on; empty to stop.
  void setStepObserver(StepObserver observer) { observer_ = std::move(observer); }

  bool exists(std::string_view name) override;
  StorageRead read(std::string_view name) override;
  std::string create(std::string_view name, std::string_view bytes) override;
  std::string replace(std::string_view name, std::string_view bytes) override;

  // The temporary file of the latest write of name that this storage began;
  // empty before the first.
  std::filesystem::path tempPath(std::string_view name) const;

  // A write that takes no bytes is tried again this many times in a row
  // before it counts as failed (EIO).
  static constexpr int kZeroByteWriteTries = 100;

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
  // The directory, open and share-locked for one write; the lock goes with it.
  class WriteLock;
  // Makes a new temporary file for name, of a name of its own.
  TempFile openTemp(std::string_view name);
  // Writes all of bytes to the temporary file, flushes it when syncing, and
  // closes it; on failure removes it too.
  WriteResult writeTemp(const TempFile& temp, std::string_view bytes);
  // Renames temp to path only if path is absent; 0 or errno.
  int placeNew(const std::filesystem::path& temp, const std::filesystem::path& path);
  // Flushes the directory's entries when syncing, through the locked
  // directory when it is open; "" or the message for name.
  std::string syncDirectory(std::string_view name, const WriteLock& lock);
  // Writes all of bytes to fd; 0 or errno.
  int writeAll(int fd, std::string_view bytes);
  void removeQuietly(const std::filesystem::path& path);
  // Removes the temporary files that this storage's interrupted writes left.
  void removeAbandoned();
  // Removes the one temporary file of name that earlier versions used.
  void removeOldTemp(std::string_view name, const WriteLock& lock);
  void report(Step::Call call, const std::filesystem::path& path, int error,
              const std::filesystem::path& target = {}, std::string_view bytes = {}) const;
  void removeLeftovers();

  std::filesystem::path dir_;
  Options options_;
  Faults faults_;
  StepObserver observer_;
  std::map<std::string, std::filesystem::path, std::less<>> lastTemp_;
  std::vector<std::filesystem::path> abandoned_;
};

}  // namespace kuis
