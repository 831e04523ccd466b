// Storage on the real file system: exact bytes, create only when absent,
// crash-safe replace, and failures reported without losing the old bytes.
#include "platform/core/directory_storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/blocking_guard.h"
#include "support/temp_dir.h"

namespace kuis {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

class DirectoryStorageTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  fs::path file() const { return dir.path() / "hasil.txt"; }
};

TEST_F(DirectoryStorageTest, FilesHoldExactlyTheBytesGiven) {
  const std::string texts[] = {"0",
                               "",
                               "27",
                               " 5 \n",
                               "9007199254740992",
                               std::string("a\0b", 3),
                               "\xef\xbb\xbf"
                               "7",
                               "skor \xc3\xa9"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    DirectoryStorage storage(dir.path());
    EXPECT_EQ(storage.replace("hasil.txt", text), "");
    EXPECT_EQ(fileBytes(file()), text);
    const StorageRead read = storage.read("hasil.txt");
    ASSERT_TRUE(read.bytes.has_value()) << read.error;
    EXPECT_EQ(*read.bytes, text);
    // Nothing beside the file: the temporary one is gone.
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"hasil.txt"});
  }
}

// Each way the file system may let a new file be put in place.
TEST_F(DirectoryStorageTest, CreateMakesTheFileOnlyWhenAbsent) {
  struct Way {
    const char* name;
    DirectoryStorage::Faults faults;
  };
  for (const Way& way :
       {Way{"rename that never replaces", {}}, Way{"hard link", {.noExclusiveRename = true}},
        Way{"rename while absent", {.noExclusiveRename = true, .noHardLinks = true}}}) {
    SCOPED_TRACE(way.name);
    testing::TempDir fresh;
    DirectoryStorage storage(fresh.path());
    storage.setFaults(way.faults);
    EXPECT_FALSE(storage.exists("hasil.txt"));
    EXPECT_EQ(storage.create("hasil.txt", "0"), "");
    EXPECT_TRUE(storage.exists("hasil.txt"));
    EXPECT_EQ(fileBytes(fresh.path() / "hasil.txt"), "0");
    const std::string again = storage.create("hasil.txt", "99");
    EXPECT_EQ(again, "hasil.txt: already exists");
    EXPECT_EQ(fileBytes(fresh.path() / "hasil.txt"), "0");
    EXPECT_EQ(entries(fresh.path()), std::vector<std::string>{"hasil.txt"});
  }
}

TEST_F(DirectoryStorageTest, InterruptedReplaceLeavesTheOldBytesAndItsLeftoverIsCleanedUp) {
  {
    DirectoryStorage storage(dir.path());
    ASSERT_EQ(storage.create("hasil.txt", "5"), "");
    storage.setFaults({.crashAfterTempWrite = true});
    const std::string error = storage.replace("hasil.txt", "7");
    EXPECT_NE(error.find("hasil.txt"), std::string::npos) << error;
    // The crash left the new bytes in the temporary file only.
    EXPECT_EQ(fileBytes(storage.tempPath("hasil.txt")), "7");
    EXPECT_EQ(*storage.read("hasil.txt").bytes, "5");
  }
  // The next launch reads the old best and finds no leftover.
  DirectoryStorage relaunched(dir.path());
  EXPECT_EQ(*relaunched.read("hasil.txt").bytes, "5");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"hasil.txt"});
}

TEST_F(DirectoryStorageTest, NextReplaceClearsALeftoverOfTheSameRun) {
  DirectoryStorage storage(dir.path());
  storage.setFaults({.crashAfterTempWrite = true});
  storage.replace("hasil.txt", "a long leftover text");
  storage.setFaults({});
  EXPECT_EQ(storage.replace("hasil.txt", "8"), "");
  EXPECT_EQ(fileBytes(file()), "8");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"hasil.txt"});
}

// Each case breaks the storage in a way a device can, then checks that the
// write reports it, naming the file and the system's reason, leaves no
// temporary file, and keeps the old bytes wherever they still can be.
TEST_F(DirectoryStorageTest, FailedReplaceIsReportedAndLosesNothing) {
  struct Case {
    std::string name;
    void (*breakIt)(const fs::path& dir, DirectoryStorage& storage);
    std::string reason;
    bool oldBytesKept;
  };
  const Case cases[] = {
      {"disk full",
       [](const fs::path&, DirectoryStorage& storage) { storage.setFaults({.diskFull = true}); },
       "No space left on device", true},
      {"file turned into a directory",
       [](const fs::path& dir, DirectoryStorage&) {
         fs::remove(dir / "hasil.txt");
         fs::create_directory(dir / "hasil.txt");
       },
       "Is a directory", false},
      {"directory removed while the app runs",
       [](const fs::path& dir, DirectoryStorage&) { fs::remove_all(dir); },
       "No such file or directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir root;
    const fs::path app = root.path() / "app";
    fs::create_directory(app);
    DirectoryStorage storage(app);
    ASSERT_EQ(storage.create("hasil.txt", "5"), "");
    c.breakIt(app, storage);
    const std::string error = storage.replace("hasil.txt", "7");
    EXPECT_NE(error.find("hasil.txt"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(storage.tempPath("hasil.txt")));
    if (c.oldBytesKept) {
      EXPECT_EQ(fileBytes(app / "hasil.txt"), "5");
    }
  }
}

// A device that takes no bytes and gives no reason: a few such writes are
// tried again, a run of them is a failure, never an endless spin.
TEST_F(DirectoryStorageTest, AWriteThatTakesNoBytesIsTriedAFewTimesThenFails) {
  struct Case {
    const char* name;
    long zeroByteWrites;
    bool succeeds;
  };
  constexpr long kTries = DirectoryStorage::kZeroByteWriteTries;
  for (const Case& c : {Case{"once", 1, true}, Case{"just under the limit", kTries - 1, true},
                        Case{"at the limit", kTries, false}, Case{"for good", 1000000, false}}) {
    SCOPED_TRACE(c.name);
    testing::TempDir fresh;
    DirectoryStorage storage(fresh.path());
    ASSERT_EQ(storage.create("hasil.txt", "5"), "");
    storage.setFaults({.zeroByteWrites = c.zeroByteWrites});
    const std::string error = storage.replace("hasil.txt", "17");
    if (c.succeeds) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(fileBytes(fresh.path() / "hasil.txt"), "17");
      EXPECT_EQ(storage.faults().zeroByteWrites, 0);
    } else {
      EXPECT_NE(error.find("hasil.txt: cannot write"), std::string::npos) << error;
      EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
      EXPECT_EQ(fileBytes(fresh.path() / "hasil.txt"), "5");
      // It gave up after kTries calls, not after the fault ran out.
      EXPECT_EQ(storage.faults().zeroByteWrites, c.zeroByteWrites - kTries);
    }
    EXPECT_EQ(entries(fresh.path()), std::vector<std::string>{"hasil.txt"});
  }
}

TEST_F(DirectoryStorageTest, FailedCreateLeavesNoHalfMadeFile) {
  DirectoryStorage storage(dir.path());
  storage.setFaults({.diskFull = true});
  const std::string error = storage.create("hasil.txt", "0");
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  // A later launch must see no file, and so create it afresh.
  EXPECT_FALSE(storage.exists("hasil.txt"));
}

TEST_F(DirectoryStorageTest, ReadFailuresComeBackAsMessages) {
  struct Case {
    std::string name;
    void (*prepare)(const fs::path& dir, DirectoryStorage& storage);
    std::string reason;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&, DirectoryStorage&) {}, "No such file or directory"},
      {"device error",
       [](const fs::path& dir, DirectoryStorage& storage) {
         std::ofstream(dir / "hasil.txt") << "5";
         storage.setFaults({.readError = true});
       },
       "Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir fresh;
    DirectoryStorage storage(fresh.path());
    c.prepare(fresh.path(), storage);
    const StorageRead read = storage.read("hasil.txt");
    EXPECT_FALSE(read.bytes.has_value());
    EXPECT_NE(read.error.find("hasil.txt"), std::string::npos) << read.error;
    EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
  }
}

// What can stand in the file's place besides a file. Each is refused at once
// (nothing blocks, nothing endless is read), the refusal names what it is,
// and the next write puts a file there as an ordinary replace would, or
// reports why it cannot.
TEST_F(DirectoryStorageTest, OnlyARegularFileOfSaneSizeIsRead) {
  struct Case {
    std::string name;
    void (*make)(const fs::path& file);
    std::string refusal;
    bool replaced;  // the next write puts the file in its place
  };
  const Case cases[] = {
      {"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       "a FIFO, not a regular file", true},
      {"link to an endless device", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
       "a device, not a regular file", true},
      {"directory", [](const fs::path& f) { fs::create_directory(f); },
       "a directory, not a regular file", false},
      {"file over 64 KiB",
       [](const fs::path& f) { std::ofstream(f, std::ios::binary) << std::string(65537, '7'); },
       "larger than 65536 bytes", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir fresh;
    const fs::path path = fresh.path() / "hasil.txt";
    c.make(path);
    DirectoryStorage storage(fresh.path());
    EXPECT_TRUE(storage.exists("hasil.txt"));
    StorageRead read;
    EXPECT_TRUE(testing::finishesWithin10s([&] { read = storage.read("hasil.txt"); }, path))
        << "the read blocked";
    EXPECT_FALSE(read.bytes.has_value());
    EXPECT_NE(read.error.find("hasil.txt: cannot read " + path.string() + ": " + c.refusal),
              std::string::npos)
        << read.error;

    std::string error;
    EXPECT_TRUE(
        testing::finishesWithin10s([&] { error = storage.replace("hasil.txt", "7"); }, path))
        << "the write blocked";
    if (c.replaced) {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
      EXPECT_EQ(fileBytes(path), "7");
    } else {
      EXPECT_NE(error.find("hasil.txt: cannot rename"), std::string::npos) << error;
      EXPECT_TRUE(fs::is_directory(path));
    }
    EXPECT_FALSE(fs::exists(storage.tempPath("hasil.txt")));
  }
}

TEST_F(DirectoryStorageTest, AFileOfExactly64KiBIsRead) {
  const std::string text(65536, '1');
  std::ofstream(file(), std::ios::binary) << text;
  DirectoryStorage storage(dir.path());
  const StorageRead read = storage.read("hasil.txt");
  ASSERT_TRUE(read.bytes.has_value()) << read.error;
  EXPECT_EQ(*read.bytes, text);
}

// A leftover by the name of an earlier version's temporary file, of any kind,
// found while the app runs: the write goes on, touches nothing outside the
// directory and removes only a regular file, which that version made.
TEST_F(DirectoryStorageTest, LeftoversOfAnyKindDoNotStopAWrite) {
  struct Case {
    std::string name;
    void (*make)(const fs::path& leftover, const fs::path& outside);
    bool stays;  // still there after the next launch
  };
  const Case cases[] = {
      {"regular file", [](const fs::path& l, const fs::path&) { std::ofstream(l) << "4"; }, false},
      {"empty directory", [](const fs::path& l, const fs::path&) { fs::create_directory(l); },
       true},
      {"directory with a file in it",
       [](const fs::path& l, const fs::path&) {
         fs::create_directory(l);
         std::ofstream(l / "kept") << "kept";
       },
       true},
      {"fifo", [](const fs::path& l, const fs::path&) { ASSERT_EQ(::mkfifo(l.c_str(), 0600), 0); },
       true},
      {"link to a file outside",
       [](const fs::path& l, const fs::path& outside) { fs::create_symlink(outside, l); }, true},
      {"dangling link",
       [](const fs::path& l, const fs::path&) { fs::create_symlink("/nonexistent/x", l); }, true},
  };
  for (const Case& c : cases) {
    for (const bool existing : {false, true}) {
      SCOPED_TRACE(c.name + (existing ? ", replace" : ", create"));
      testing::TempDir root;
      const fs::path app = root.path() / "app";
      const fs::path outside = root.path() / "outside.txt";
      fs::create_directory(app);
      std::ofstream(outside) << "outside";
      if (existing) std::ofstream(app / "hasil.txt") << "5";
      DirectoryStorage storage(app);
      // Where an earlier version of the game put every write's bytes.
      const fs::path leftover = app / ".hasil.txt.tmp";
      c.make(leftover, outside);

      std::string error;
      ASSERT_TRUE(testing::finishesWithin10s(
          [&] {
            error = existing ? storage.replace("hasil.txt", "7") : storage.create("hasil.txt", "7");
          },
          leftover))
          << "the write blocked";
      EXPECT_EQ(error, "");
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(app / "hasil.txt")));
      EXPECT_EQ(fileBytes(app / "hasil.txt"), "7");
      EXPECT_EQ(fileBytes(outside), "outside");
      if (c.name == "directory with a file in it") {
        EXPECT_EQ(fileBytes(leftover / "kept"), "kept");
      }

      DirectoryStorage relaunched(app);
      std::vector<std::string> expected{"hasil.txt"};
      if (c.stays) expected.push_back(leftover.filename());
      std::vector<std::string> found = entries(app);
      std::sort(found.begin(), found.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(found, expected);
    }
  }
}

// A folder the user keeps other files in (a tool given --storage DIR): a
// storage made on it, and its writes, remove only what it made itself.
TEST_F(DirectoryStorageTest, LeavesTheUsersFilesInItsFolderAlone) {
  enum class Kind { File, Directory, Link };
  struct Entry {
    const char* name;
    Kind kind;
    bool stays;
  };
  const Entry made[] = {
      {".notes.tmp", Kind::File, true},
      {".x.tmp", Kind::Directory, true},
      {".my-editor-swap.tmp", Kind::File, true},
      {".hasil.txt.tmp.bak", Kind::File, true},
      // Named as the storage names its own, but not six letters or digits.
      {".hasil.txt.Zx81Q.tmp", Kind::File, true},
      {".hasil.txt.Zx81Q-.tmp", Kind::File, true},
      {"..Zx81Qa.tmp", Kind::File, true},
      // Named as its own, but not a regular file.
      {".hasil.txt.Ab12Cd.tmp", Kind::Directory, true},
      {".hasil.txt.Ef34Gh.tmp", Kind::Link, true},
      // Its own: an interrupted write's leftover, of another name too.
      {".hasil.txt.Zx81Qa.tmp", Kind::File, false},
      {".other.json.000000.tmp", Kind::File, false},
  };
  std::ofstream(dir.path() / "notes.txt") << "mine";
  std::vector<std::string> expected{"hasil.txt", "notes.txt"};
  for (const Entry& e : made) {
    const fs::path path = dir.path() / e.name;
    switch (e.kind) {
      case Kind::File:
        std::ofstream(path) << "mine";
        break;
      case Kind::Directory:
        fs::create_directory(path);
        break;
      case Kind::Link:
        fs::create_symlink(dir.path() / "notes.txt", path);
        break;
    }
    if (e.stays) expected.push_back(e.name);
  }
  {
    DirectoryStorage storage(dir.path());
    EXPECT_EQ(storage.create("hasil.txt", "0"), "");
    EXPECT_EQ(storage.replace("hasil.txt", "3"), "");
  }
  DirectoryStorage relaunched(dir.path());
  std::vector<std::string> found = entries(dir.path());
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(fileBytes(dir.path() / "notes.txt"), "mine");
  EXPECT_EQ(fileBytes(dir.path() / ".notes.tmp"), "mine");
}

// Makes a directory unwritable for this process for as long as it lives:
// by its mode for an ordinary user; for root, whom modes do not bind, by the
// file system's immutable flag. able() is false where neither works.
class UnwritableDirectory {
 public:
  explicit UnwritableDirectory(const fs::path& dir) : dir_(dir) {
    if (::geteuid() != 0) {
      fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
      able_ = true;
      return;
    }
    fd_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      able_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~UnwritableDirectory() {
    if (fd_ >= 0) {
      int flags = 0;
      if (able_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
      }
      ::close(fd_);
    } else if (able_) {
      fs::permissions(dir_, fs::perms::owner_all);
    }
  }
  UnwritableDirectory(const UnwritableDirectory&) = delete;
  UnwritableDirectory& operator=(const UnwritableDirectory&) = delete;
  bool able() const { return able_; }

 private:
  fs::path dir_;
  int fd_ = -1;
  bool able_ = false;
};

TEST_F(DirectoryStorageTest, UnwritableDirectoryReportsAndKeepsTheOldBytes) {
  DirectoryStorage storage(dir.path());
  ASSERT_EQ(storage.create("hasil.txt", "5"), "");
  UnwritableDirectory readOnly(dir.path());
  if (!readOnly.able()) GTEST_SKIP() << "cannot make a directory unwritable here";
  const std::string error = storage.replace("hasil.txt", "7");
  EXPECT_NE(error.find("hasil.txt: cannot create"), std::string::npos) << error;
  const StorageRead read = storage.read("hasil.txt");
  ASSERT_TRUE(read.bytes.has_value()) << read.error;
  EXPECT_EQ(*read.bytes, "5");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"hasil.txt"});
}

TEST_F(DirectoryStorageTest, NamesStayInsideTheDirectory) {
  DirectoryStorage storage(dir.path() / "inner");
  fs::create_directory(dir.path() / "inner");
  for (const char* name : {"", ".", "..", "../hasil.txt", "a/b"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(storage.replace(name, "1"), "");
    EXPECT_NE(storage.create(name, "1"), "");
    EXPECT_FALSE(storage.read(name).bytes.has_value());
  }
  EXPECT_FALSE(fs::exists(dir.path() / "hasil.txt"));
}

}  // namespace
}  // namespace kuis
