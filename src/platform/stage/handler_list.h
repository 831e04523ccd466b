// Handlers held by identity, in the order they were attached.
//
// Attaching an id the list holds already adds nothing. Detaching removes it at
// once: a handler detached while another one runs is not called for the rest
// of that dispatch, nor later. A handler attached during a dispatch is first
// called for the next one. Dispatch may nest.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

#include "platform/interfaces/handler_id.h"

namespace kuis {

template <typename... Args>
class HandlerList {
 public:
  using Handler = std::function<void(Args...)>;

  // Adds the handler unless the id is attached already; says whether it was added.
  bool add(const HandlerId& id, Handler handler) {
    if (contains(id)) return false;
    entries_.push_back(Entry{id, std::move(handler), true});
    ++live_;
    return true;
  }

  // Removes the handler with this id; says whether there was one.
  bool remove(const HandlerId& id) {
    for (auto& entry : entries_) {
      if (entry.live && entry.id == id) {
        entry.live = false;
        --live_;
        if (depth_ == 0) compact();
        return true;
      }
    }
    return false;
  }

  // Removes every handler, as if each were detached.
  void clear() {
    for (auto& entry : entries_) entry.live = false;
    live_ = 0;
    if (depth_ == 0) compact();
  }

  bool contains(const HandlerId& id) const {
    for (const auto& entry : entries_) {
      if (entry.live && entry.id == id) return true;
    }
    return false;
  }

  std::size_t size() const { return live_; }
  bool empty() const { return live_ == 0; }

  // Calls every handler attached when the dispatch began and still attached
  // when its turn comes. stop(), if given, is asked after each call and ends
  // the dispatch when it returns true.
  template <typename Stop>
  void dispatchUntil(Stop&& stop, Args... args) {
    // Entries live in a deque so that handlers attached meanwhile never move
    // the one that runs; detached ones are only marked until the outermost
    // dispatch ends.
    const std::size_t count = entries_.size();
    ++depth_;
    struct Leave {
      HandlerList* list;
      ~Leave() {
        if (--list->depth_ == 0) list->compact();
      }
    } leave{this};
    for (std::size_t i = 0; i < count; ++i) {
      Entry& entry = entries_[i];
      if (!entry.live) continue;
      entry.fn(args...);
      if (stop()) break;
    }
  }

  void dispatch(Args... args) {
    dispatchUntil([] { return false; }, args...);
  }

 private:
  struct Entry {
    HandlerId id;
    Handler fn;
    bool live = true;
  };

  void compact() {
    if (live_ == entries_.size()) return;
    std::erase_if(entries_, [](const Entry& entry) { return !entry.live; });
  }

  std::deque<Entry> entries_;
  std::size_t live_ = 0;
  int depth_ = 0;
};

}  // namespace kuis
