// Mouse and finger input through the letterbox of odd-sized windows reach
// the object under the point, each touch once; the mouse and each finger are
// touch points of their own, each followed apart from the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sdl_fixture.h"

namespace kuis::testing {
namespace {

struct Heard {
  std::string object;
  TouchPhase phase;
  double x, y;
};

// The stage stopped on question 1's frame (81) with no game logic and the
// game-over overlay hidden, as a game start leaves it; every object of
// interest records the touches it hears.
class TouchStage {
 public:
  explicit TouchStage(SdlRunOptions options) : run(options) {
    run.backend().launch();
    run.stage().gotoFrame(81, false);
    for (const char* name : {"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir"}) {
      run.stage().object(name).setVisible(false);
    }
    for (const char* name : {"bola", "mc_yes", "mc_no", "kotak1", "kotak2", "btn_menu1a"}) {
      StageObject& object = run.stage().object(name);
      for (TouchPhase phase : {TouchPhase::Begin, TouchPhase::Move, TouchPhase::End}) {
        object.addTouchHandler(phase, "record", [this, name, phase](const TouchEvent& e) {
          heard.push_back(Heard{name, phase, e.x, e.y});
        });
      }
    }
    run.advance(10);
  }
  std::vector<Heard> begins() const {
    std::vector<Heard> result;
    for (const Heard& h : heard) {
      if (h.phase == TouchPhase::Begin) result.push_back(h);
    }
    return result;
  }

  SdlRun run;
  std::vector<Heard> heard;
};

enum class Device { Mouse, Finger };

struct TapCase {
  const char* what;
  int windowW, windowH;
  Device device;
  double x, y;         // stage point tapped
  const char* target;  // the object that must hear it; "" for none
};

class TapThroughLetterbox : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapThroughLetterbox, ReachesTheObjectUnderThePointOnce) {
  const TapCase& c = GetParam();
  TouchStage stage(SdlRunOptions{.windowWidth = c.windowW, .windowHeight = c.windowH});
  if (c.device == Device::Mouse) {
    stage.run.click(c.x, c.y);
  } else {
    stage.run.finger(SDL_FINGERDOWN, c.x, c.y);
    stage.run.finger(SDL_FINGERUP, c.x, c.y);
  }
  const std::vector<Heard> begins = stage.begins();
  if (std::string(c.target).empty()) {
    EXPECT_TRUE(begins.empty()) << begins.front().object;
    return;
  }
  ASSERT_EQ(begins.size(), 1u);
  EXPECT_EQ(begins[0].object, c.target);
  // Mouse positions are whole window points: within a point of the stage spot.
  EXPECT_NEAR(begins[0].x, c.x, 1.0);
  EXPECT_NEAR(begins[0].y, c.y, 1.0);
  ASSERT_EQ(stage.heard.size(), 2u);
  EXPECT_EQ(stage.heard[1].phase, TouchPhase::End);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TapThroughLetterbox,
    ::testing::Values(
        // 437 x 911: bars above and below; 1001 x 603: bars left and right.
        TapCase{"tall_mouse_yes", 437, 911, Device::Mouse, 110, 150, "mc_yes"},
        TapCase{"tall_finger_no", 437, 911, Device::Finger, 370, 150, "mc_no"},
        TapCase{"tall_finger_ball", 437, 911, Device::Finger, 240, 700, "bola"},
        TapCase{"wide_mouse_ball", 1001, 603, Device::Mouse, 240, 700, "bola"},
        TapCase{"wide_finger_obstacle", 1001, 603, Device::Finger, 385, 420, "kotak2"},
        TapCase{"wide_mouse_menu_corner", 1001, 603, Device::Mouse, 14, 24, "btn_menu1a"},
        // Just inside and just outside mc_yes's left edge (x 40).
        TapCase{"tall_mouse_inside_edge", 437, 911, Device::Mouse, 43, 150, "mc_yes"},
        TapCase{"tall_mouse_outside_edge", 437, 911, Device::Mouse, 36, 150, ""},
        // On the bars: off the stage, nothing there.
        TapCase{"tall_finger_on_bar", 437, 911, Device::Finger, 110, -40, ""},
        TapCase{"wide_mouse_on_bar", 1001, 603, Device::Mouse, -60, 150, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TouchPoints, AfterAResizeGoThroughTheNewLetterbox) {
  TouchStage stage(SdlRunOptions{});
  SDL_SetWindowSize(stage.run.backend().window(), 1001, 603);
  stage.run.advance(10);
  stage.run.finger(SDL_FINGERDOWN, 370, 150);
  stage.run.finger(SDL_FINGERUP, 370, 150);
  stage.run.click(240, 700);
  ASSERT_EQ(stage.begins().size(), 2u);
  EXPECT_EQ(stage.begins()[0].object, "mc_no");
  EXPECT_EQ(stage.begins()[1].object, "bola");
}

TEST(TouchPoints, ATouchAndTheMouseEventsMadeOfItCountOnce) {
  TouchStage stage(SdlRunOptions{});
  // What a window system sends for one finger when touches also make mouse
  // events: the finger, and a mouse press marked as coming from touch.
  stage.run.finger(SDL_FINGERDOWN, 110, 150);
  stage.run.mouse(SDL_MOUSEBUTTONDOWN, 110, 150, SDL_TOUCH_MOUSEID);
  stage.run.mouse(SDL_MOUSEBUTTONUP, 110, 150, SDL_TOUCH_MOUSEID);
  stage.run.finger(SDL_FINGERUP, 110, 150);
  EXPECT_EQ(stage.begins().size(), 1u);
  EXPECT_EQ(stage.heard.size(), 2u);
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
}

std::vector<std::string> heardBy(const std::vector<Heard>& heard, TouchPhase phase) {
  std::vector<std::string> names;
  for (const Heard& h : heard) {
    if (h.phase == phase) names.push_back(h.object);
  }
  return names;
}

TEST(TouchPoints, TwoFingersDownOnTwoObjectsEachReachTheirOwn) {
  TouchStage stage(SdlRunOptions{});
  stage.run.finger(SDL_FINGERDOWN, 110, 150, 1);  // mc_yes
  stage.run.finger(SDL_FINGERDOWN, 370, 150, 2);  // mc_no, the first still down
  stage.run.finger(SDL_FINGERMOTION, 112, 152, 1);
  stage.run.finger(SDL_FINGERMOTION, 368, 148, 2);
  stage.run.finger(SDL_FINGERUP, 370, 150, 2);
  stage.run.finger(SDL_FINGERUP, 110, 150, 1);
  using Names = std::vector<std::string>;
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Begin), (Names{"mc_yes", "mc_no"}));
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Move), (Names{"mc_yes", "mc_no"}));
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End), (Names{"mc_no", "mc_yes"}));
}

TEST(TouchPoints, TheMouseAndAFingerAreTwoPoints) {
  TouchStage stage(SdlRunOptions{});
  stage.run.mouse(SDL_MOUSEBUTTONDOWN, 110, 150);
  stage.run.finger(SDL_FINGERDOWN, 370, 150, 5);
  stage.run.finger(SDL_FINGERUP, 370, 150, 5);
  stage.run.mouse(SDL_MOUSEBUTTONUP, 110, 150);
  using Names = std::vector<std::string>;
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Begin), (Names{"mc_yes", "mc_no"}));
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End), (Names{"mc_no", "mc_yes"}));
}

TEST(TouchPoints, FingersOfTwoDevicesWithTheSameIdAreTwoPoints) {
  TouchStage stage(SdlRunOptions{});
  stage.run.finger(SDL_FINGERDOWN, 110, 150, 1, 1);
  stage.run.finger(SDL_FINGERDOWN, 370, 150, 1, 2);
  stage.run.finger(SDL_FINGERUP, 110, 150, 1, 1);
  stage.run.finger(SDL_FINGERUP, 370, 150, 1, 2);
  using Names = std::vector<std::string>;
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Begin), (Names{"mc_yes", "mc_no"}));
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End), (Names{"mc_yes", "mc_no"}));
}

// The ball follows its finger as the game's move check makes it; a second
// finger that comes down, moves and lifts elsewhere neither moves it nor ends
// the first finger's drag.
TEST(TouchPoints, ASecondFingerDoesNotStealTheFirstsDrag) {
  TouchStage stage(SdlRunOptions{.windowWidth = 1001, .windowHeight = 603});
  StageObject& ball = stage.run.stage().object("bola");
  ball.addTouchHandler(TouchPhase::Move, "follow",
                       [&ball](const TouchEvent& e) { ball.setPosition(e.x, e.y); });
  stage.run.finger(SDL_FINGERDOWN, 240, 700, 1);
  for (int i = 1; i <= 10; ++i) stage.run.finger(SDL_FINGERMOTION, 240, 700 - 4 * i, 1);
  stage.run.finger(SDL_FINGERDOWN, 60, 700, 2);  // open stage, left of the ball
  for (int i = 1; i <= 10; ++i) {
    stage.run.finger(SDL_FINGERMOTION, 60 + 2 * i, 700, 2);
    stage.run.finger(SDL_FINGERMOTION, 240 + 2 * i, 660 - 4 * i, 1);
  }
  stage.run.finger(SDL_FINGERUP, 80, 700, 2);
  for (int i = 1; i <= 10; ++i) stage.run.finger(SDL_FINGERMOTION, 260, 620 - 4 * i, 1);
  EXPECT_NEAR(ball.x(), 260, 1.0);
  EXPECT_NEAR(ball.y(), 580, 1.0);
  // Every move the ball heard was the first finger's.
  for (const Heard& h : stage.heard) {
    if (h.object == "bola" && h.phase == TouchPhase::Move) {
      EXPECT_GE(h.x, 239) << h.y;
    }
  }
  stage.run.finger(SDL_FINGERUP, 260, 580, 1);
  ASSERT_FALSE(stage.heard.empty());
  EXPECT_EQ(stage.heard.back().object, "bola");
  EXPECT_EQ(stage.heard.back().phase, TouchPhase::End);
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End).size(), 1u);
}

// A finger that began on the banner is the ad layer's to its end, even where
// it moves over the stage; another finger down at the same time is not.
TEST(TouchPoints, TheAdLayerTakesOnlyThePointsThatBeganOnIt) {
  TouchStage stage(SdlRunOptions{.windowWidth = 480, .windowHeight = 800});
  StandinAdNetwork& ads = *stage.run.backend().standinAds();
  ads.setAdUnit("unit-a");
  ads.placeBanner(BannerSize::Standard, BannerAnchor::TopLeft);
  stage.run.advance(10);
  stage.run.finger(SDL_FINGERDOWN, 200, 30, 1);     // on the banner strip
  stage.run.finger(SDL_FINGERDOWN, 240, 700, 2);    // on the ball
  stage.run.finger(SDL_FINGERMOTION, 110, 150, 1);  // over mc_yes
  stage.run.finger(SDL_FINGERMOTION, 242, 698, 2);
  stage.run.finger(SDL_FINGERUP, 110, 150, 1);
  stage.run.finger(SDL_FINGERUP, 242, 698, 2);
  using Names = std::vector<std::string>;
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Begin), Names{"bola"});
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Move), Names{"bola"});
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End), Names{"bola"});
}

// A point whose end the window never delivered ends where it last was at its
// next press, which begins afresh, rather than leaving that point deaf.
TEST(TouchPoints, APressAfterALostReleaseEndsTheOldTouchAndBeginsAgain) {
  TouchStage stage(SdlRunOptions{});
  stage.run.mouse(SDL_MOUSEBUTTONDOWN, 110, 150);
  stage.run.mouse(SDL_MOUSEBUTTONDOWN, 370, 150);
  stage.run.mouse(SDL_MOUSEBUTTONUP, 370, 150);
  using Names = std::vector<std::string>;
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::Begin), (Names{"mc_yes", "mc_no"}));
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End), (Names{"mc_yes", "mc_no"}));
}

// A window that loses the input hears no more of the touches down on it:
// each ends where it last was, and what comes of them later is not heard.
TEST(TouchPoints, LosingTheInputEndsEveryTouch) {
  TouchStage stage(SdlRunOptions{});
  stage.run.finger(SDL_FINGERDOWN, 240, 700, 1);   // the ball
  stage.run.mouse(SDL_MOUSEBUTTONDOWN, 110, 150);  // mc_yes
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  focus.window.windowID = SDL_GetWindowID(stage.run.backend().window());
  stage.run.push(focus);
  using Names = std::vector<std::string>;
  Names ends = heardBy(stage.heard, TouchPhase::End);
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(ends, (Names{"bola", "mc_yes"}));
  stage.run.finger(SDL_FINGERMOTION, 242, 698, 1);
  stage.run.finger(SDL_FINGERUP, 242, 698, 1);
  stage.run.mouse(SDL_MOUSEBUTTONUP, 110, 150);
  EXPECT_TRUE(heardBy(stage.heard, TouchPhase::Move).empty());
  EXPECT_EQ(heardBy(stage.heard, TouchPhase::End).size(), 2u);
}

// A drag that moves the ball to the touch point, as the game does: the ball
// ends where the pointer was let go, through the letterbox.
TEST(TouchPoints, DragsFollowThePointer) {
  for (Device device : {Device::Mouse, Device::Finger}) {
    SCOPED_TRACE(device == Device::Mouse ? "mouse" : "finger");
    TouchStage stage(SdlRunOptions{.windowWidth = 1001, .windowHeight = 603});
    StageObject& ball = stage.run.stage().object("bola");
    ball.addTouchHandler(TouchPhase::Move, "follow",
                         [&ball](const TouchEvent& e) { ball.setPosition(e.x, e.y); });
    const Uint32 down = device == Device::Mouse ? SDL_MOUSEBUTTONDOWN : SDL_FINGERDOWN;
    const Uint32 move = device == Device::Mouse ? SDL_MOUSEMOTION : SDL_FINGERMOTION;
    const Uint32 up = device == Device::Mouse ? SDL_MOUSEBUTTONUP : SDL_FINGERUP;
    const auto send = [&](Uint32 type, double x, double y) {
      if (device == Device::Mouse) {
        stage.run.mouse(type, x, y);
      } else {
        stage.run.finger(type, x, y);
      }
    };
    send(down, 240, 700);
    for (int i = 1; i <= 40; ++i) send(move, 240 - 2 * i, 700 - 4 * i);
    send(up, 160, 540);
    EXPECT_NEAR(ball.x(), 160, 1.0);
    EXPECT_NEAR(ball.y(), 540, 1.0);
  }
}

}  // namespace
}  // namespace kuis::testing
