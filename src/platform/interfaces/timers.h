// Countdown timers: a delay in milliseconds and a repeat count.
//
// Tick k (1-based) of a timer started at time s is due at s + k * delay, on the
// back end's monotonic clock, whatever the frame rate: ticks never drift. Ticks
// are delivered on the stage thread, one event at a time, in time order with
// every other event.
#pragma once

#include <functional>
#include <memory>

#include "platform/interfaces/handler_id.h"

namespace kuis {

class Timer {
 public:
  virtual ~Timer() = default;
  // Starts counting from now. Starting a running timer restarts it from 0.
  virtual void start() = 0;
  // Stops it; no further ticks until start().
  virtual void stop() = 0;
  virtual bool running() const = 0;
  // Ticks delivered so far since the last start.
  virtual int currentCount() const = 0;
  // Handlers for every tick, by identity.
  virtual void addTickHandler(const HandlerId& id, std::function<void()> handler) = 0;
  virtual void removeTickHandler(const HandlerId& id) = 0;
};

class TimerService {
 public:
  virtual ~TimerService() = default;
  // A new stopped timer; repeatCount ticks, then it stops by itself.
  virtual std::shared_ptr<Timer> makeTimer(double delayMs, int repeatCount) = 0;
};

}  // namespace kuis
