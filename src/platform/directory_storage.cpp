/*
 * Stores each name as one file in a single directory, through POSIX calls whose errno values
 * become messages. Both writing paths share one helper that writes, flushes and closes: create()
 * applies it to the final file, which must not exist yet, while replace() applies it to a
 * temporary file and then renames that over the target. With syncing on, the directory is flushed
 * last, once the name is in place. Names are checked before any path is built from them for file
 * access.
 */
#include "platform/directory_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kuis {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";

std::string reason(int error) {
  return std::generic_category().message(error);
}

std::string failure(std::string_view name, std::string_view what, const std::filesystem::path& path,
                    int error) {
  std::string message(name);
  message += ": cannot ";
  message += what;
  message += ' ';
  message += path.string();
  message += ": ";
  message += reason(error);
  return message;
}

// A plain file name inside the directory: no separators, no way out of it.
bool validName(std::string_view name) {
  // The explicit length 2 keeps the NUL in the searched set; a NUL inside a name would cut the
  // path short at c_str().
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string invalidName(std::string_view name) {
  return std::string(name) + ": not a plain file name";
}

// Writes every byte; returns 0 or the errno of the failure.
int writeAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // A write may take fewer bytes than asked: if 4096 of 10000 go out, the loop carries on with
    // the remaining 5904. An interrupted call is simply repeated.
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return 0;
}

// Flushes the directory entry changes (a rename, a new file) to the device.
int syncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is taken before close(), which could overwrite it.
  const int result = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return result;
}

}  // namespace

DirectoryStorage::DirectoryStorage(std::filesystem::path dir)
    : DirectoryStorage(std::move(dir), Options{}) {}

DirectoryStorage::DirectoryStorage(std::filesystem::path dir, Options options)
    : dir_(std::move(dir)), options_(options) {
  removeLeftovers();
}

// removeLeftovers() recognises these files by the same leading dot and suffix, so the two must
// change together. Staying in the same directory also lets the rename work without crossing file
// systems.
std::filesystem::path DirectoryStorage::tempPath(std::string_view name) const {
  std::string file = ".";
  file += name;
  file += kTempSuffix;
  return dir_ / file;
}

void DirectoryStorage::removeLeftovers() {
  std::error_code error;
  std::filesystem::directory_iterator it(dir_, error);
  if (error) return;  // reported by the first operation instead
  for (const auto& entry : it) {
    const std::string file = entry.path().filename().string();
    // The length test asks for at least one character between the dot and the suffix: ".a.tmp"
    // qualifies, ".tmp" does not.
    if (file.size() > 1 + kTempSuffix.size() && file.front() == '.' &&
        file.ends_with(kTempSuffix) && entry.is_regular_file(error)) {
      // A failed removal is ignored; the file stays, and a later replace() of that name truncates
      // it.
      std::filesystem::remove(entry.path(), error);
    }
  }
}

bool DirectoryStorage::exists(std::string_view name) {
  if (!validName(name)) return false;
  struct stat info {};
  // True for a directory too, and false whenever stat fails, whatever the reason.
  return ::stat((dir_ / name).c_str(), &info) == 0;
}

StorageRead DirectoryStorage::read(std::string_view name) {
  StorageRead result;
  if (!validName(name)) {
    result.error = invalidName(name);
    return result;
  }
  const std::filesystem::path path = dir_ / name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    result.error = failure(name, "open", path, errno);
    return result;
  }
  std::string bytes;
  char buffer[4096];
  int error = 0;
  for (;;) {
    // Checked after the open, so a missing file still reports its own error under this fault.
    if (faults_.readError) {
      error = EIO;
      break;
    }
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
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
    return result;
  }
  // Bytes are handed over only after a clean end of file, so a failed read returns none of what it
  // had gathered.
  result.bytes = std::move(bytes);
  return result;
}

DirectoryStorage::WriteResult DirectoryStorage::writeAndClose(int fd, std::string_view bytes) {
  // "write" is named in advance and means something only if the error is not 0. The disk-full
  // fault writes nothing, but the descriptor is still closed below.
  WriteResult result{faults_.diskFull ? ENOSPC : writeAll(fd, bytes), "write"};
  if (result.error == 0 && options_.sync && ::fsync(fd) != 0) result = {errno, "flush"};
  // Closes whatever happened before, yet reports its own error only if no earlier step failed, so
  // the first cause is kept.
  if (::close(fd) != 0 && result.error == 0) result = {errno, "close"};
  return result;
}

std::string DirectoryStorage::create(std::string_view name, std::string_view bytes) {
  if (!validName(name)) return invalidName(name);
  const std::filesystem::path path = dir_ / name;
  // O_EXCL makes the check for an existing file and the creation one step, so nothing can slip in
  // between. Mode 0600 leaves access to the owner alone.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return std::string(name) + ": already exists";
    return failure(name, "create", path, errno);
  }
  if (const WriteResult written = writeAndClose(fd, bytes); written.error != 0) {
    // A half-made file would pass for the real thing at the next launch.
    ::unlink(path.c_str());
    return failure(name, written.what, path, written.error);
  }
  if (options_.sync) {
    if (const int dirError = syncDirectory(dir_); dirError != 0) {
      return failure(name, "flush directory", dir_, dirError);
    }
  }
  return {};
}

std::string DirectoryStorage::replace(std::string_view name, std::string_view bytes) {
  if (!validName(name)) return invalidName(name);
  const std::filesystem::path path = dir_ / name;
  const std::filesystem::path temp = tempPath(name);

  // O_TRUNC also clears a leftover of an earlier interrupted write.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return failure(name, "create", temp, errno);
  // The flush inside has to come before the rename; otherwise a crash could leave the target's
  // name on bytes that never reached the device.
  if (const WriteResult written = writeAndClose(fd, bytes); written.error != 0) {
    ::unlink(temp.c_str());
    return failure(name, written.what, temp, written.error);
  }
  // The temporary file is left in place on purpose, as an interrupted run would leave it.
  if (faults_.crashAfterTempWrite) {
    return std::string(name) + ": write interrupted after " + temp.string() +
           " was written (injected fault)";
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    // Saved first, since unlink() may change errno and the message would then give the wrong
    // reason.
    const int error = errno;
    ::unlink(temp.c_str());
    return failure(name, "rename " + temp.string() + " to", path, error);
  }
  if (options_.sync) {
    // By now the new bytes already stand under the name; an error here means only that the rename
    // may not survive a crash.
    if (const int dirError = syncDirectory(dir_); dirError != 0) {
      return failure(name, "flush directory", dir_, dirError);
    }
  }
  return {};
}

}  // namespace kuis
