// The channels a sound output has playing, for outputs whose passes end when
// the output says so (after the asset's length, or when the host reports it):
// each completion notice is queued on the scheduler, so that it reaches the
// game on the stage thread with every other event.
//
// The output holds every playing channel, since the logic may keep none. A
// channel that is stopped, or fails, never completes; one completes once.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/scheduler.h"
#include "platform/interfaces/sound_output.h"
#include "platform/stage/handler_list.h"

namespace kuis {

class PassChannel final : public SoundChannel {
 public:
  explicit PassChannel(int id = 0) : id_(id) {}
  bool playing() const override { return playing_; }
  void addCompleteHandler(const HandlerId& id, std::function<void()> handler) override {
    handlers_.add(id, std::move(handler));
  }
  void removeCompleteHandler(const HandlerId& id) override { handlers_.remove(id); }
  // The output's number for it (0 for a channel that never played).
  int id() const { return id_; }

 private:
  friend class PlayingChannels;
  int id_;
  bool playing_ = false;
  Scheduler::EventId completion_ = 0;
  HandlerList<> handlers_;
};

class PlayingChannels {
 public:
  // The scheduler must outlive this object.
  explicit PlayingChannels(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~PlayingChannels();
  PlayingChannels(const PlayingChannels&) = delete;
  PlayingChannels& operator=(const PlayingChannels&) = delete;

  // A new playing channel, numbered 1, 2, ...
  std::shared_ptr<PassChannel> begin();
  // Its pass ends at timeMs; its notice is then delivered, unless it is
  // stopped first. Once only.
  void endAt(const std::shared_ptr<PassChannel>& channel, double timeMs);
  // It stops without a notice (its sound could not play).
  void fail(const std::shared_ptr<PassChannel>& channel);
  // Every playing channel stops; none completes.
  void stopAll();

  // The playing channel with this number, or null.
  std::shared_ptr<PassChannel> find(int id) const;
  int count() const { return static_cast<int>(playing_.size()); }

 private:
  void complete(const std::shared_ptr<PassChannel>& channel);

  Scheduler& scheduler_;
  int nextId_ = 1;
  std::vector<std::shared_ptr<PassChannel>> playing_;
};

}  // namespace kuis
