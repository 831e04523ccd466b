// Key-down listeners: order, cancelling the default, stopping propagation,
// and identity (added twice, removed during a dispatch).
#include "platform/core/key_listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuis {
namespace {

// Dispatches key codes straight to a listener list, without a back end. Listeners run in the order
// they were added, and dispatch returns whether one of them prevented the default. Preventing does
// not silence later listeners, and stopping does not prevent.
TEST(KeyListeners, OrderDefaultAndPropagation) {
  struct Case {
    std::string name;
    bool firstPrevents, firstStops;
    std::vector<std::string> heard;
    bool prevented;
  };
  const Case cases[] = {
      {"nobody acts", false, false, {"first", "second"}, false},
      {"first prevents", true, false, {"first", "second"}, true},
      {"first stops", false, true, {"first"}, false},
      {"first prevents and stops", true, true, {"first"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyListeners keys;
    std::vector<std::string> heard;
    keys.add("first", [&](KeyEvent& event) {
      heard.push_back("first");
      EXPECT_EQ(event.keyCode, kKeyBack);
      if (c.firstPrevents) event.preventDefault();
      if (c.firstStops) event.stopImmediatePropagation();
    });
    keys.add("second", [&](KeyEvent&) { heard.push_back("second"); });
    EXPECT_EQ(keys.dispatch(kKeyBack), c.prevented);
    EXPECT_EQ(heard, c.heard);
  }
}

TEST(KeyListeners, IdentityAddedTwiceAndRemovedDuringDispatch) {
  KeyListeners keys;
  std::vector<std::string> heard;
  keys.add("a", [&](KeyEvent&) {
    heard.push_back("a");
    keys.remove("b");
  });
  // The name is already taken, so this adds nothing and the first callback stays: the size below
  // is 2, and "a again" is never heard.
  keys.add("a", [&](KeyEvent&) { heard.push_back("a again"); });
  keys.add("b", [&](KeyEvent& event) {
    heard.push_back("b");
    event.preventDefault();
  });
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_FALSE(keys.dispatch(kKeyBack));  // "b" would have prevented it
  // The removal outlasts the dispatch it was made in, so only "a" hears this second key.
  EXPECT_FALSE(keys.dispatch(82));
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "a"}));
  keys.remove("a");
  // With no listener left, nothing can prevent the default, and the heard count stays at 2.
  EXPECT_FALSE(keys.dispatch(kKeyBack));
  EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
}  // namespace kuis
