// App-wide key-down listeners by identity, heard in the order they were added.
//
// A listener may cancel the platform's default action (preventDefault) and
// may keep the event from every later listener (stopImmediatePropagation).
// Adding an id twice keeps one; one removed during a dispatch is not called.
#pragma once

#include <functional>

#include "platform/interfaces/lifecycle.h"
#include "platform/stage/handler_list.h"

namespace kuis {

class KeyListeners {
 public:
  void add(const HandlerId& id, std::function<void(KeyEvent&)> listener) {
    listeners_.add(id, std::move(listener));
  }
  void remove(const HandlerId& id) { listeners_.remove(id); }
  bool contains(const HandlerId& id) const { return listeners_.contains(id); }
  std::size_t size() const { return listeners_.size(); }

  // Delivers a key-down; says whether its default action was cancelled.
  bool dispatch(int keyCode);

 private:
  HandlerList<KeyEvent&> listeners_;
};

}  // namespace kuis
