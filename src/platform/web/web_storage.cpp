/*
 * Keeps each named file as one prefixed item in the page's storage. The public methods work
 * through get, which pairs a status with the bytes or a reason, and set, which returns an empty
 * string on success and the reason otherwise; create and replace report in the same way.
 */
#include "platform/web/web_storage.h"

#include <cstdlib>
#include <string>

#include "platform/core/directory_storage.h"
#include "platform/web/web_boundary.h"
#include "platform/web/web_host.h"

namespace kuis {

// The same cap as the desktop's, with the same outcome.
static_assert(web::kStorageMaxItemBytes == DirectoryStorage::kMaxReadBytes);

namespace {

// "best" becomes "kuis/best".
std::string keyOf(std::string_view name) {
  return web::kStoragePrefix + std::string(name);
}

// Takes over a buffer the page allocated with malloc: copies it by length, so zero bytes survive,
// then frees it. A null pointer gives an empty string, and freeing null does nothing.
std::string taken(char* data, int length) {
  std::string bytes = data != nullptr ? std::string(data, static_cast<std::size_t>(length)) : "";
  std::free(data);
  return bytes;
}

}  // namespace

WebStorage::Item WebStorage::get(std::string_view name) {
  const std::string key = keyOf(name);
  char* data = nullptr;
  int length = 0;
  Item item;
  item.status = kuis_host_storage_get(key.data(), static_cast<int>(key.size()), &data, &length);
  item.bytes = taken(data, length);
  return item;
}

std::string WebStorage::set(std::string_view name, std::string_view bytes) {
  const std::string key = keyOf(name);
  char* error = nullptr;
  int length = 0;
  if (kuis_host_storage_set(key.data(), static_cast<int>(key.size()), bytes.data(),
                            static_cast<int>(bytes.size()), &error,
                            &length) != web::kStorageWritten) {
    return taken(error, length);
  }
  // Called only to free whatever the page may have left in error.
  taken(error, length);
  return "";
}

bool WebStorage::exists(std::string_view name) {
  const int status = get(name).status;
  return status == web::kStorageFound || status == web::kStorageRefused;
}

StorageRead WebStorage::read(std::string_view name) {
  Item item = get(name);
  if (item.status == web::kStorageFound) return StorageRead{std::move(item.bytes), ""};
  if (item.status == web::kStorageRefused) {
    return StorageRead{std::nullopt,
                       std::string(name) + ": cannot read " + keyOf(name) + ": " + item.bytes};
  }
  return StorageRead{std::nullopt,
                     item.status == web::kStorageNoItem ? "no such file" : item.bytes};
}

std::string WebStorage::create(std::string_view name, std::string_view bytes) {
  const Item item = get(name);
  // An existing item is left untouched and counts as success, even one too large to read.
  if (item.status == web::kStorageFound || item.status == web::kStorageRefused) return "";
  // After a failed read it is unknown whether the item exists, so writing could destroy one that
  // does.
  if (item.status == web::kStorageFailed) return item.bytes;
  return set(name, bytes);
}

// A failed write leaves persistAsked_ false, so the next successful replacement asks instead.
// Writes through create never ask.
std::string WebStorage::replace(std::string_view name, std::string_view bytes) {
  std::string error = set(name, bytes);
  // The first replacement is the first best score a game stored: from now on
  // the storage holds something worth keeping.
  if (error.empty() && !persistAsked_) {
    persistAsked_ = true;
    kuis_host_storage_persist();
  }
  return error;
}

}  // namespace kuis
