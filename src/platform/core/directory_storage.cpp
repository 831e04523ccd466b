#include "platform/core/directory_storage.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

namespace kuis {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";

std::string reason(int error) {
  return std::generic_category().message(error);
}

// "NAME: cannot WHAT PATH: WHY"
std::string refusal(std::string_view name, std::string_view what, const std::filesystem::path& path,
                    std::string_view why) {
  std::string message(name);
  message += ": cannot ";
  message += what;
  message += ' ';
  message += path.string();
  message += ": ";
  message += why;
  return message;
}

std::string failure(std::string_view name, std::string_view what, const std::filesystem::path& path,
                    int error) {
  return refusal(name, what, path, reason(error));
}

// What a directory entry is, for a refusal to read it.
std::string_view kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something else";
}

// A plain file name inside the directory: no separators, no way out of it.
bool validName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string invalidName(std::string_view name) {
  return std::string(name) + ": not a plain file name";
}

int openDirectory(const std::filesystem::path& dir) {
  return ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The characters mkstemp puts in place of its XXXXXX.
constexpr std::size_t kUniqueLength = 6;
bool uniqueCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Whether file is named as this storage names its temporary files,
// ".NAME.XXXXXX.tmp" for a plain file name NAME: the folder may be one the
// user keeps other files in, and nothing else there is ours.
bool isTempName(std::string_view file) {
  if (!file.starts_with('.') || !file.ends_with(kTempSuffix)) return false;
  const std::string_view rest = file.substr(1, file.size() - 1 - kTempSuffix.size());
  if (rest.size() < kUniqueLength + 2) return false;
  const std::string_view unique = rest.substr(rest.size() - kUniqueLength);
  if (rest[rest.size() - kUniqueLength - 1] != '.') return false;
  if (!std::all_of(unique.begin(), unique.end(), uniqueCharacter)) return false;
  return validName(rest.substr(0, rest.size() - kUniqueLength - 1));
}

// Removes the entry of dirFd named file if it is a regular file, never a
// directory, a link or anything else; says whether it did.
bool removeRegularFile(int dirFd, const std::string& file) {
  struct stat info {};
  if (::fstatat(dirFd, file.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISREG(info.st_mode) && ::unlinkat(dirFd, file.c_str(), 0) == 0;
}

}  // namespace

class DirectoryStorage::WriteLock {
 public:
  explicit WriteLock(const std::filesystem::path& dir) : fd_(openDirectory(dir)) {
    // Only a start-up's clean-up takes the lock exclusively, and only for as
    // long as it removes leftovers, so this waits for next to nothing. Where
    // the file system has no locks the write goes on all the same: its
    // temporary file's name is its own, and a clean-up can at worst make it
    // fail, never empty the file.
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
      }
    }
  }
  ~WriteLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

DirectoryStorage::DirectoryStorage(std::filesystem::path dir)
    : DirectoryStorage(std::move(dir), Options{}) {}

DirectoryStorage::DirectoryStorage(std::filesystem::path dir, Options options)
    : dir_(std::move(dir)), options_(options) {
  removeLeftovers();
}

std::filesystem::path DirectoryStorage::tempPath(std::string_view name) const {
  const auto it = lastTemp_.find(name);
  return it == lastTemp_.end() ? std::filesystem::path() : it->second;
}

void DirectoryStorage::report(Step::Call call, const std::filesystem::path& path, int error,
                              const std::filesystem::path& target, std::string_view bytes) const {
  if (observer_) observer_(Step{call, path, target, bytes, error});
}

void DirectoryStorage::removeLeftovers() {
  const int fd = openDirectory(dir_);
  if (fd < 0) return;  // reported by the first operation instead
  // Another copy's write in flight holds the lock shared: its temporary file
  // is no leftover. A file system without locks says something else; there
  // the clean-up goes on, which a write in flight survives (WriteLock).
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return;
  }
  std::error_code error;
  std::filesystem::directory_iterator it(dir_, error);
  if (error) {
    ::close(fd);
    return;
  }
  for (const auto& entry : it) {
    const std::string file = entry.path().filename().string();
    if (isTempName(file)) removeRegularFile(fd, file);
  }
  ::close(fd);
}

void DirectoryStorage::removeOldTemp(std::string_view name, const WriteLock& lock) {
  // Where an earlier version put every write of name: that name is this
  // storage's user's, so its temporary file is too.
  const std::string file = "." + std::string(name) + std::string(kTempSuffix);
  if (lock.fd() >= 0 && removeRegularFile(lock.fd(), file)) {
    report(Step::Call::Unlink, dir_ / file, 0);
  }
}

bool DirectoryStorage::exists(std::string_view name) {
  if (!validName(name)) return false;
  struct stat info {};
  return ::stat((dir_ / name).c_str(), &info) == 0;
}

StorageRead DirectoryStorage::read(std::string_view name) {
  StorageRead result;
  if (!validName(name)) {
    result.error = invalidName(name);
    return result;
  }
  const std::filesystem::path path = dir_ / name;
  // Without O_NONBLOCK the open of a FIFO waits for a writer, for good.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    result.error = failure(name, "open", path, error);
    // Absent, no directory, or no file that can be opened at all (a socket,
    // a link loop): nothing there to keep.
    result.unreadable = error != ENOENT && error != ENOTDIR && error != ENXIO && error != ELOOP;
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    result.error = failure(name, "read", path, errno);
    result.unreadable = true;
    ::close(fd);
    return result;
  }
  const std::string tooLarge = "larger than " + std::to_string(kMaxReadBytes) + " bytes";
  if (!S_ISREG(info.st_mode)) {
    result.error =
        refusal(name, "read", path, std::string(kindOf(info.st_mode)) + ", not a regular file");
  } else if (static_cast<std::uintmax_t>(info.st_size) > kMaxReadBytes) {
    result.error = refusal(name, "read", path, tooLarge);
  }
  if (!result.error.empty()) {
    ::close(fd);
    return result;
  }
  std::string bytes;
  char buffer[4096];
  int error = 0;
  // One byte past the limit tells a file that grew since fstat.
  while (bytes.size() <= kMaxReadBytes) {
    if (faults_.readError) {
      error = EIO;
      break;
    }
    const std::size_t want = std::min(sizeof buffer, kMaxReadBytes + 1 - bytes.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (error != 0) {
    result.error = failure(name, "read", path, error);
    result.unreadable = true;
  } else if (bytes.size() > kMaxReadBytes) {
    result.error = refusal(name, "read", path, tooLarge);
  } else {
    result.bytes = std::move(bytes);
  }
  return result;
}

DirectoryStorage::TempFile DirectoryStorage::openTemp(std::string_view name) {
  // A name of its own (O_CREAT | O_EXCL, which follows no link and opens no
  // FIFO), so that no other write, in this process or another, shares it.
  const std::string pattern =
      (dir_ / ("." + std::string(name) + ".XXXXXX" + std::string(kTempSuffix))).string();
  std::string made = pattern;
  TempFile temp;
  temp.fd = ::mkostemps(made.data(), static_cast<int>(kTempSuffix.size()), O_CLOEXEC);
  temp.error = temp.fd < 0 ? errno : 0;
  temp.path = temp.fd < 0 ? pattern : made;
  lastTemp_[std::string(name)] = temp.path;
  report(Step::Call::Create, temp.path, temp.error);
  return temp;
}

int DirectoryStorage::writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  int idle = 0;  // calls in a row that took nothing
  while (left > 0) {
    ssize_t written = 0;
    if (faults_.zeroByteWrites > 0) {
      --faults_.zeroByteWrites;
    } else {
      written = ::write(fd, data, left);
    }
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) {
      // No bytes and no reason: a few more tries, then a failure, not a spin.
      if (++idle >= kZeroByteWriteTries) return EIO;
      continue;
    }
    idle = 0;
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

void DirectoryStorage::removeAbandoned() {
  for (const std::filesystem::path& path : abandoned_) removeQuietly(path);
  abandoned_.clear();
}

void DirectoryStorage::removeQuietly(const std::filesystem::path& path) {
  const int removed = ::unlink(path.c_str());
  report(Step::Call::Unlink, path, removed == 0 ? 0 : errno);
}

DirectoryStorage::WriteResult DirectoryStorage::writeTemp(const TempFile& temp,
                                                          std::string_view bytes) {
  WriteResult result{faults_.diskFull ? ENOSPC : writeAll(temp.fd, bytes), "write"};
  report(Step::Call::Write, temp.path, result.error, {}, bytes);
  if (result.error == 0 && options_.sync) {
    if (::fsync(temp.fd) != 0) result = {errno, "flush"};
    report(Step::Call::Sync, temp.path, result.error);
  }
  const int closed = ::close(temp.fd);
  if (closed != 0 && result.error == 0) result = {errno, "close"};
  report(Step::Call::Close, temp.path, closed == 0 ? 0 : errno);
  // A half-made temporary file must not stay about.
  if (result.error != 0) removeQuietly(temp.path);
  return result;
}

int DirectoryStorage::placeNew(const std::filesystem::path& temp,
                               const std::filesystem::path& path) {
#ifdef RENAME_NOREPLACE
  const int renamed = faults_.noExclusiveRename ? (errno = EINVAL, -1)
                                                : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD,
                                                              path.c_str(), RENAME_NOREPLACE);
#else
  // A C library without renameat2 (the browser build's): the hard link serves.
  const int renamed = (errno = EINVAL, -1);
#endif
  if (renamed == 0) {
    report(Step::Call::RenameNoReplace, temp, 0, path);
    return 0;
  }
  const int error = errno;
  report(Step::Call::RenameNoReplace, temp, error, path);
  if (error != EINVAL && error != ENOSYS) return error;
  // The file system knows no such rename; a hard link never replaces either.
  const int linked = faults_.noHardLinks ? (errno = EPERM, -1) : ::link(temp.c_str(), path.c_str());
  if (linked == 0) {
    report(Step::Call::Link, temp, 0, path);
    removeQuietly(temp);
    return 0;
  }
  const int linkError = errno;
  report(Step::Call::Link, temp, linkError, path);
  const bool noLinks = linkError == EPERM || linkError == EMLINK || linkError == ENOTSUP ||
                       linkError == EOPNOTSUPP || linkError == ENOSYS;
  if (!noLinks) return linkError;
  // Nor hard links (Node's file system under the browser build): a rename
  // made only while nothing is there. Another copy's creation between the
  // look and the rename would be replaced, but by the same text: only a
  // creation comes that early in a launch.
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0) return EEXIST;
  const int renameError = ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  report(Step::Call::Rename, temp, renameError, path);
  return renameError;
}

std::string DirectoryStorage::syncDirectory(std::string_view name, const WriteLock& lock) {
  if (!options_.sync) return {};
  const int fd = lock.fd() >= 0 ? lock.fd() : openDirectory(dir_);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    if (::fsync(fd) != 0) error = errno;
    if (fd != lock.fd()) ::close(fd);
  }
  report(Step::Call::SyncDirectory, dir_, error);
  return error == 0 ? std::string() : failure(name, "flush directory", dir_, error);
}

std::string DirectoryStorage::create(std::string_view name, std::string_view bytes) {
  if (!validName(name)) return invalidName(name);
  const std::filesystem::path path = dir_ / name;
  const WriteLock lock(dir_);
  removeAbandoned();
  removeOldTemp(name, lock);
  const TempFile temp = openTemp(name);
  if (temp.fd < 0) return failure(name, "create", temp.path, temp.error);
  if (const WriteResult written = writeTemp(temp, bytes); written.error != 0) {
    return failure(name, written.what, temp.path, written.error);
  }
  if (const int error = placeNew(temp.path, path); error != 0) {
    removeQuietly(temp.path);
    if (error == EEXIST) return std::string(name) + ": already exists";
    return failure(name, "create", path, error);
  }
  return syncDirectory(name, lock);
}

std::string DirectoryStorage::replace(std::string_view name, std::string_view bytes) {
  if (!validName(name)) return invalidName(name);
  const std::filesystem::path path = dir_ / name;
  const WriteLock lock(dir_);
  removeAbandoned();
  removeOldTemp(name, lock);
  const TempFile temp = openTemp(name);
  if (temp.fd < 0) return failure(name, "create", temp.path, temp.error);
  if (const WriteResult written = writeTemp(temp, bytes); written.error != 0) {
    return failure(name, written.what, temp.path, written.error);
  }
  if (faults_.crashAfterTempWrite) {
    abandoned_.push_back(temp.path);
    return std::string(name) + ": write interrupted after " + temp.path.string() +
           " was written (injected fault)";
  }
  const int renamed = ::rename(temp.path.c_str(), path.c_str());
  const int error = renamed == 0 ? 0 : errno;
  report(Step::Call::Rename, temp.path, error, path);
  if (error != 0) {
    removeQuietly(temp.path);
    return failure(name, "rename " + temp.path.string() + " to", path, error);
  }
  return syncDirectory(name, lock);
}

}  // namespace kuis
