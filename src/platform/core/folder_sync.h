// Flushes a folder's own entry in its parent to the device, for a folder that
// may just have been made: a power cut after a mkdir that no one flushed can
// take the folder away, and the files in it with it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace kuis {

// Told of each folder flushed, with errno (0 when it went well).
using FolderSyncObserver = std::function<void(const std::filesystem::path& folder, int error)>;

// Flushes the parent of dir and the parents of its next levels - 1
// ancestors: for dir "base/org/app/" and levels 2, base/org and base. A
// trailing separator names the same folder. Stops at the root. "" when all
// went well, else a message naming the first folder that could not be flushed.
std::string syncParentFolders(const std::filesystem::path& dir, int levels,
                              const FolderSyncObserver& observer = {});

}  // namespace kuis
