/*
 * Walks up from a folder, opening and fsyncing one parent per level, and carries on past a failure
 * so that higher parents are still tried.
 */
#include "platform/core/folder_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kuis {

namespace {

int syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is saved before close(), which may overwrite it.
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

std::string syncParentFolders(const std::filesystem::path& dir, int levels,
                              const FolderSyncObserver& observer) {
  std::filesystem::path folder = dir.lexically_normal();
  // "a/b/" names b, as "a/b" does; its parent is a.
  if (!folder.has_filename()) folder = folder.parent_path();
  std::string message;
  for (int level = 0; level < levels && folder.has_relative_path(); ++level) {
    // A single relative name such as "app" has an empty parent, so "." is flushed; folder then
    // becomes empty and the loop ends.
    const std::filesystem::path parent = folder.parent_path().empty() ? "." : folder.parent_path();
    const int error = syncFolder(parent);
    if (observer) observer(parent, error);
    if (error != 0 && message.empty()) {
      message = "cannot flush the folder " + parent.string() + ": " +
                std::generic_category().message(error);
    }
    folder = folder.parent_path();
  }
  return message;
}

}  // namespace kuis
