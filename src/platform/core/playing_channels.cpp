#include "platform/core/playing_channels.h"

#include <algorithm>

namespace kuis {

PlayingChannels::~PlayingChannels() {
  for (const auto& channel : playing_) scheduler_.cancel(channel->completion_);
}

std::shared_ptr<PassChannel> PlayingChannels::begin() {
  auto channel = std::make_shared<PassChannel>(nextId_++);
  channel->playing_ = true;
  playing_.push_back(channel);
  return channel;
}

void PlayingChannels::endAt(const std::shared_ptr<PassChannel>& channel, double timeMs) {
  if (!channel || !channel->playing_ || channel->completion_ != 0) return;
  std::weak_ptr<PassChannel> weak = channel;
  channel->completion_ = scheduler_.schedule(timeMs, [this, weak] {
    if (auto held = weak.lock()) complete(held);
  });
}

void PlayingChannels::complete(const std::shared_ptr<PassChannel>& channel) {
  channel->playing_ = false;
  channel->completion_ = 0;
  std::erase(playing_, channel);
  // `channel` is held by the caller, so handlers may drop every other reference.
  channel->handlers_.dispatch();
  // It can never complete again; letting go of its handlers also frees any
  // that hold the channel itself.
  channel->handlers_.clear();
}

void PlayingChannels::fail(const std::shared_ptr<PassChannel>& channel) {
  if (!channel || !channel->playing_) return;
  scheduler_.cancel(channel->completion_);
  channel->completion_ = 0;
  channel->playing_ = false;
  channel->handlers_.clear();
  std::erase(playing_, channel);
}

void PlayingChannels::stopAll() {
  for (const auto& channel : playing_) {
    scheduler_.cancel(channel->completion_);
    channel->completion_ = 0;
    channel->playing_ = false;
    channel->handlers_.clear();  // a stopped channel never completes
  }
  playing_.clear();
}

std::shared_ptr<PassChannel> PlayingChannels::find(int id) const {
  for (const auto& channel : playing_) {
    if (channel->id_ == id) return channel;
  }
  return nullptr;
}

}  // namespace kuis
