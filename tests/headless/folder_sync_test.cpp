// The flush of a freshly made folder chain's entries, on real folders: the
// desktop's private folder is "base/Kuis/Kuis/" (as SDL names it, with the
// separator at the end), and a power cut must not lose either level.
#include "platform/core/folder_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kuis {
namespace {

namespace fs = std::filesystem;

using Flushes = std::vector<std::pair<fs::path, int>>;

Flushes flushesFor(const fs::path& dir, int levels, std::string& message) {
  Flushes flushes;
  message = syncParentFolders(
      dir, levels, [&](const fs::path& folder, int error) { flushes.emplace_back(folder, error); });
  return flushes;
}

TEST(FolderSync, FlushesTheParentOfEachLevelThatMayBeNew) {
  testing::TempDir base;
  fs::create_directories(base.path() / "Kuis" / "Kuis");
  const Flushes expected = {{base.path() / "Kuis", 0}, {base.path(), 0}};
  for (const std::string& dir :
       {(base.path() / "Kuis" / "Kuis").string() + "/", (base.path() / "Kuis" / "Kuis").string(),
        (base.path() / "Kuis" / "." / "Kuis").string() + "//"}) {
    SCOPED_TRACE(dir);
    std::string message;
    EXPECT_EQ(flushesFor(dir, 2, message), expected);
    EXPECT_EQ(message, "");
  }
}

TEST(FolderSync, StopsAtTheRoot) {
  std::string message;
  EXPECT_EQ(flushesFor("/tmp/", 5, message), (Flushes{{"/", 0}}));
  EXPECT_EQ(message, "");
  EXPECT_EQ(flushesFor("/", 2, message), Flushes{});
}

TEST(FolderSync, AFolderThatCannotBeFlushedIsNamedAndTheRestStillFlushed) {
  testing::TempDir base;
  // The app's folder is gone from under a parent that is gone too.
  const fs::path app = base.path() / "gone" / "Kuis";
  std::string message;
  const Flushes flushes = flushesFor(app.string() + "/", 2, message);
  EXPECT_EQ(flushes, (Flushes{{base.path() / "gone", ENOENT}, {base.path(), 0}}));
  EXPECT_EQ(message, "cannot flush the folder " + (base.path() / "gone").string() +
                         ": No such file or directory");
}

}  // namespace
}  // namespace kuis
