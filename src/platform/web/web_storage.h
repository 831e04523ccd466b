// Private storage in the page's localStorage: each file is one item under
// "kuis/" and its name, holding the file's exact bytes, one character per
// byte (U+0000 to U+00FF), so that any bytes come back as they went in.
//
// One setItem replaces an item whole or not at all, which is what replace()
// promises. An item over 64 KiB is refused unread, as the desktop refuses such
// a file: it counts as there, reads as an error, and a write replaces it. Errors (storage disabled,
// private mode, a full quota) are returned with the browser's reason, never thrown. After the first
// replacement (a game's stored result) the page asks the browser to keep its
// storage rather than evict it.
#pragma once

#include "platform/interfaces/storage.h"

namespace kuis {

class WebStorage final : public Storage {
 public:
  bool exists(std::string_view name) override;
  StorageRead read(std::string_view name) override;
  std::string create(std::string_view name, std::string_view bytes) override;
  std::string replace(std::string_view name, std::string_view bytes) override;

 private:
  struct Item {
    int status =
        0;  // web_boundary.h's kStorageFound, kStorageNoItem, kStorageRefused or kStorageFailed
    std::string bytes;  // the bytes, or why it failed
  };
  Item get(std::string_view name);
  std::string set(std::string_view name, std::string_view bytes);
  bool persistAsked_ = false;
};

}  // namespace kuis
