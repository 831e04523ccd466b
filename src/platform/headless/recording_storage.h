// Storage that passes every call to another one and writes "file create" and
// "file write" transcript lines for the files it made or replaced.
#pragma once

#include "platform/core/scheduler.h"
#include "platform/headless/headless_backend.h"
#include "platform/interfaces/storage.h"

namespace kuis {

class RecordingStorage final : public Storage {
 public:
  // Nothing is owned; transcript may be null (then nothing is recorded).
  RecordingStorage(Storage& inner, const Scheduler& clock, Transcript* transcript)
      : inner_(inner), clock_(clock), transcript_(transcript) {}

  bool exists(std::string_view name) override { return inner_.exists(name); }
  StorageRead read(std::string_view name) override { return inner_.read(name); }
  // Recorded only when they succeed: a failed write left the file as it was.
  std::string create(std::string_view name, std::string_view bytes) override;
  std::string replace(std::string_view name, std::string_view bytes) override;

 private:
  Storage& inner_;
  const Scheduler& clock_;
  Transcript* transcript_;
};

}  // namespace kuis
