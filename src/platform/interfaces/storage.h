// Private app storage: named files in a directory that the app alone uses.
//
// Failures are returned, never thrown: storage trouble must not end the game.
// A failure's message starts with the file's name and says what failed and
// why ("hasil.txt: cannot create /data/hasil.txt: Permission denied"), so
// that it can be logged as it stands.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kuis {

struct StorageRead {
  std::optional<std::string> bytes;  // the whole file, when it could be read
  std::string error;                 // why not, when bytes is empty
  // A file is there and could not be read (a device error, no file handle
  // left, no permission): it may hold what must not be lost, so it is not to
  // be written over on the strength of this read. False when there is no such
  // file, no storage at all, or something the storage refuses to read (not a
  // regular file, too large), which a write may replace.
  bool unreadable = false;
};

class Storage {
 public:
  virtual ~Storage() = default;
  virtual bool exists(std::string_view name) = 0;
  virtual StorageRead read(std::string_view name) = 0;
  // Creates the file with these bytes if it does not exist. "" on success, else why not.
  virtual std::string create(std::string_view name, std::string_view bytes) = 0;
  // Replaces the file's bytes so that a crash at any moment leaves either the
  // old bytes or the new ones, never a mix. "" on success, else why not.
  virtual std::string replace(std::string_view name, std::string_view bytes) = 0;
};

}  // namespace kuis
