#include "platform/headless/headless_sound.h"

#include <algorithm>
#include <string>

#include "platform/handler_list.h"
#include "platform/headless/number_text.h"

namespace kuis {

class HeadlessChannel final : public SoundChannel {
 public:
  bool playing() const override { return playing_; }
  void addCompleteHandler(const HandlerId& id, std::function<void()> handler) override {
    handlers_.add(id, std::move(handler));
  }
  void removeCompleteHandler(const HandlerId& id) override { handlers_.remove(id); }

 private:
  friend class HeadlessSoundOutput;
  bool playing_ = false;
  Scheduler::EventId completion_ = 0;
  HandlerList<> handlers_;
};

HeadlessSoundOutput::HeadlessSoundOutput(Scheduler& scheduler, const Movie& movie,
                                         Transcript* transcript)
    : scheduler_(scheduler), movie_(movie), transcript_(transcript) {}

HeadlessSoundOutput::~HeadlessSoundOutput() {
  for (const auto& channel : playing_) scheduler_.cancel(channel->completion_);
}

std::shared_ptr<SoundChannel> HeadlessSoundOutput::play(std::string_view asset) {
  if (transcript_ != nullptr) {
    transcript_->add(scheduler_.now(), "sound play " + std::string(asset));
  }
  auto channel = std::make_shared<HeadlessChannel>();
  const SoundAsset* sound = movie_.findSound(std::string(asset));
  if (sound == nullptr || !(sound->durationMs > 0)) return channel;
  channel->playing_ = true;
  std::weak_ptr<HeadlessChannel> weak = channel;
  channel->completion_ = scheduler_.scheduleAfter(sound->durationMs, [this, weak] {
    if (auto held = weak.lock()) completed(held);
  });
  playing_.push_back(channel);
  return channel;
}

void HeadlessSoundOutput::completed(const std::shared_ptr<HeadlessChannel>& channel) {
  channel->playing_ = false;
  channel->completion_ = 0;
  std::erase(playing_, channel);
  // `channel` is held by the caller, so handlers may drop every other reference.
  channel->handlers_.dispatch();
  // It can never complete again; letting go of its handlers also frees any
  // that hold the channel itself.
  channel->handlers_.clear();
}

void HeadlessSoundOutput::setMasterVolume(double volume) {
  volume_ = volume;
  if (transcript_ != nullptr) transcript_->add(scheduler_.now(), "volume " + numberText(volume));
}

void HeadlessSoundOutput::stopAll() {
  if (transcript_ != nullptr) transcript_->add(scheduler_.now(), "sound stopall");
  for (const auto& channel : playing_) {
    scheduler_.cancel(channel->completion_);
    channel->completion_ = 0;
    channel->playing_ = false;
    channel->handlers_.clear();  // a stopped channel never completes
  }
  playing_.clear();
}

}  // namespace kuis
