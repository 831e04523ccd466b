// Storage for when the app has no private directory: every operation fails
// with the reason given, so that the game goes on without its best score.
#pragma once

#include <string>

#include "platform/interfaces/storage.h"

namespace kuis {

class UnavailableStorage final : public Storage {
 public:
  explicit UnavailableStorage(std::string reason) : reason_(std::move(reason)) {}
  bool exists(std::string_view) override { return false; }
  StorageRead read(std::string_view name) override {
    return StorageRead{std::nullopt, std::string(name) + ": " + reason_};
  }
  std::string create(std::string_view name, std::string_view) override {
    return std::string(name) + ": " + reason_;
  }
  std::string replace(std::string_view name, std::string_view) override {
    return std::string(name) + ": " + reason_;
  }

 private:
  std::string reason_;
};

}  // namespace kuis
