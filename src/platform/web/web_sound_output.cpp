#include "platform/web/web_sound_output.h"

#include <algorithm>
#include <string>

#include "platform/handler_list.h"
#include "platform/web/web_host.h"

namespace kuis {

class WebChannel final : public SoundChannel {
 public:
  explicit WebChannel(int id) : id_(id) {}
  bool playing() const override { return playing_; }
  void addCompleteHandler(const HandlerId& id, std::function<void()> handler) override {
    handlers_.add(id, std::move(handler));
  }
  void removeCompleteHandler(const HandlerId& id) override { handlers_.remove(id); }

 private:
  friend class WebSoundOutput;
  int id_;
  bool playing_ = false;
  Scheduler::EventId completion_ = 0;
  HandlerList<> handlers_;
};

WebSoundOutput::WebSoundOutput(Scheduler& scheduler, const Movie& movie)
    : scheduler_(scheduler), movie_(movie) {}

WebSoundOutput::~WebSoundOutput() {
  for (const auto& channel : playing_) scheduler_.cancel(channel->completion_);
}

std::shared_ptr<SoundChannel> WebSoundOutput::play(std::string_view asset) {
  auto channel = std::make_shared<WebChannel>(nextId_++);
  const auto& sounds = movie_.sounds;
  const auto found = std::find_if(sounds.begin(), sounds.end(),
                                  [&](const SoundAsset& s) { return s.name == asset; });
  if (found == sounds.end()) return channel;
  if (kuis_host_sound_play(channel->id_, static_cast<int>(found - sounds.begin())) == 0) {
    return channel;  // no audio: silent, never completing
  }
  channel->playing_ = true;
  playing_.push_back(channel);
  return channel;
}

std::shared_ptr<WebChannel> WebSoundOutput::find(int channel) const {
  for (const auto& c : playing_) {
    if (c->id_ == channel) return c;
  }
  return nullptr;
}

void WebSoundOutput::ended(int id) {
  std::shared_ptr<WebChannel> channel = find(id);
  if (!channel || channel->completion_ != 0) return;
  std::weak_ptr<WebChannel> weak = channel;
  channel->completion_ = scheduler_.schedule(scheduler_.now(), [this, weak] {
    if (auto held = weak.lock()) completed(held);
  });
}

void WebSoundOutput::failed(int id) {
  std::shared_ptr<WebChannel> channel = find(id);
  if (!channel) return;
  scheduler_.cancel(channel->completion_);
  channel->playing_ = false;
  channel->handlers_.clear();
  std::erase(playing_, channel);
}

void WebSoundOutput::completed(const std::shared_ptr<WebChannel>& channel) {
  channel->playing_ = false;
  channel->completion_ = 0;
  std::erase(playing_, channel);
  // `channel` is held by the caller, so handlers may drop every other reference.
  channel->handlers_.dispatch();
  channel->handlers_.clear();
}

void WebSoundOutput::setMasterVolume(double volume) {
  volume_ = volume;
  kuis_host_sound_volume(volume);
}

void WebSoundOutput::stopAll() {
  kuis_host_sound_stop_all();
  for (const auto& channel : playing_) {
    scheduler_.cancel(channel->completion_);
    channel->completion_ = 0;
    channel->playing_ = false;
    channel->handlers_.clear();  // a stopped channel never completes
  }
  playing_.clear();
}

}  // namespace kuis
