// The phone's lifecycle on the headless back end: the back key ends the app
// unless a key-down listener cancels it; other keys end nothing.
#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"

namespace kuis {
namespace {

// Drives a back end from launch to a key press and reads the outcome from its exit flag, its
// transcript and its device-request flags. The first test takes a new fixture and back end for
// each case, so no listener or exit carries over to the next. The second sets its frame action
// before launch, since frame 1 already runs during the launch.
TEST(HeadlessLifecycle, BackKeyEndsTheAppUnlessCancelled) {
  enum class Listener { None, Prevents, StopsOnly, PreventsThenRemoved };
  struct Case {
    std::string name;
    Listener listener;
    int key;
    bool exits;
  };
  const Case cases[] = {
      {"back, nobody listens", Listener::None, kKeyBack, true},
      {"back, cancelled", Listener::Prevents, kKeyBack, false},
      {"back, propagation stopped but not cancelled", Listener::StopsOnly, kKeyBack, true},
      {"back, canceller removed", Listener::PreventsThenRemoved, kKeyBack, true},
      {"menu key, nobody listens", Listener::None, 82, false},
      {"volume key, nobody listens", Listener::None, 24, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::HeadlessFixture fixture;
    auto backend = fixture.backend();
    Lifecycle& lifecycle = backend->platform().lifecycle;
    int heard = 0;
    if (c.listener != Listener::None) {
      lifecycle.addKeyDownListener("onKeyDown", [&](KeyEvent& event) {
        ++heard;
        if (c.listener == Listener::StopsOnly) {
          // Stopping propagation leaves the default alone, so this case still expects the exit.
          event.stopImmediatePropagation();
        } else {
          event.preventDefault();
        }
      });
    }
    // Taken off under the name it was added with, before any key arrives, so it neither hears nor
    // cancels.
    if (c.listener == Listener::PreventsThenRemoved) lifecycle.removeKeyDownListener("onKeyDown");
    backend->launch();
    backend->advanceBy(500);
    backend->keyDown(c.key);
    EXPECT_EQ(backend->exited(), c.exits);
    EXPECT_EQ(heard,
              c.listener == Listener::None || c.listener == Listener::PreventsThenRemoved ? 0 : 1);
    const auto& lines = backend->transcript().lines();
    // The exit line carries the clock at the key press, 500, and must be the last line; the empty
    // check keeps back() from being called on no lines.
    EXPECT_EQ(!lines.empty() && lines.back() == "500 exit", c.exits);
  }
}

TEST(HeadlessLifecycle, RecordsWhatTheAppAskedOfTheDevice) {
  testing::HeadlessFixture fixture;
  auto backend = fixture.backend();
  EXPECT_FALSE(backend->keptAwake());
  EXPECT_FALSE(backend->touchPointsUsed());
  backend->stage().setFrameAction(1, [&] {
    backend->platform().lifecycle.keepAwake();
    backend->platform().lifecycle.useTouchPoints();
  });
  backend->launch();
  EXPECT_TRUE(backend->keptAwake());
  EXPECT_TRUE(backend->touchPointsUsed());
}

}  // namespace
}  // namespace kuis
