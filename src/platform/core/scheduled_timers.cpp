#include "platform/core/scheduled_timers.h"

#include <utility>

#include "platform/stage/handler_list.h"

namespace kuis {
namespace {

constexpr double kMinDelayMs = 1;

class ScheduledTimer final : public Timer, public std::enable_shared_from_this<ScheduledTimer> {
 public:
  ScheduledTimer(std::shared_ptr<ScheduledTimerService::Link> link, double delayMs, int repeatCount)
      : link_(std::move(link)),
        // A zero, negative or NaN delay would tick without end at one instant.
        delayMs_(delayMs >= kMinDelayMs ? delayMs : kMinDelayMs),
        repeatCount_(repeatCount) {}

  ~ScheduledTimer() override { cancelPending(); }

  void start() override {
    cancelPending();
    Scheduler* scheduler = link_->scheduler;
    if (scheduler == nullptr) return;
    startMs_ = scheduler->now();
    count_ = 0;
    running_ = true;
    scheduleTick(1);
  }

  void stop() override {
    cancelPending();
    running_ = false;
  }

  bool running() const override { return running_; }
  int currentCount() const override { return count_; }

  void addTickHandler(const HandlerId& id, std::function<void()> handler) override {
    handlers_.add(id, std::move(handler));
  }
  void removeTickHandler(const HandlerId& id) override { handlers_.remove(id); }

 private:
  void scheduleTick(int k) {
    std::weak_ptr<ScheduledTimer> weak = weak_from_this();
    // Multiply, never accumulate: tick k lands on s + k * delay exactly.
    pending_ = link_->scheduler->schedule(startMs_ + k * delayMs_, [weak, k] {
      if (auto self = weak.lock()) self->tick(k);
    });
    ++link_->pending;
  }

  void tick(int k) {
    pending_ = 0;
    --link_->pending;
    if (link_->scheduler == nullptr) {
      running_ = false;
      return;
    }
    count_ = k;
    const bool last = repeatCount_ > 0 && k >= repeatCount_;
    if (last) {
      running_ = false;
    } else {
      // Scheduled before the handlers run, so that a stop() or start() inside
      // one of them simply replaces it.
      scheduleTick(k + 1);
    }
    // `self` in the caller keeps this timer alive through the dispatch.
    handlers_.dispatch();
  }

  void cancelPending() {
    if (pending_ == 0) return;
    if (link_->scheduler != nullptr) link_->scheduler->cancel(pending_);
    pending_ = 0;
    --link_->pending;
  }

  std::shared_ptr<ScheduledTimerService::Link> link_;
  double delayMs_;
  int repeatCount_;
  double startMs_ = 0;
  int count_ = 0;
  bool running_ = false;
  Scheduler::EventId pending_ = 0;
  HandlerList<> handlers_;
};

}  // namespace

ScheduledTimerService::ScheduledTimerService(Scheduler& scheduler)
    : link_(std::make_shared<Link>(Link{&scheduler})) {}

ScheduledTimerService::~ScheduledTimerService() {
  link_->scheduler = nullptr;
}

std::shared_ptr<Timer> ScheduledTimerService::makeTimer(double delayMs, int repeatCount) {
  return std::make_shared<ScheduledTimer>(link_, delayMs, repeatCount);
}

}  // namespace kuis
