// Touch points from a screen to the ads and the stage.
//
// Each pointer (a finger, the mouse, a pen) is a touch point of its own: its
// begin, moves and end are delivered to the topmost visible object under
// each of its points, whatever the other pointers do. A touch that begins on
// an ad (AdLayer::hits) belongs to the ads until it ends, and none of its
// moves reach the stage. Points are in the screen's logical units; the
// letterbox maps them to the stage.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/core/ad_layer.h"
#include "platform/stage/stage_player.h"

namespace kuis {

class TouchPoints {
 public:
  // The stage and the ad layer (null when no ads show) must outlive this.
  TouchPoints(StagePlayer& stage, AdLayer* ads) : stage_(stage), ads_(ads) {}

  void setScreen(const ScreenLayout& screen) { screen_ = screen; }

  // A pointer went down, moved, went up. A begin of a pointer that is down
  // already has lost its end on the way (a window that missed a release):
  // that touch ends where it last was, and this one begins. Moves and ends of
  // a pointer that is not down are ignored.
  void begin(std::int64_t pointer, double x, double y);
  void move(std::int64_t pointer, double x, double y);
  void end(std::int64_t pointer, double x, double y);
  // The system took the pointer away (a gesture, a palm): its touch ends
  // where it last was.
  void cancel(std::int64_t pointer);
  // Every touch ends where it last was (the window lost its input).
  void cancelAll();

 private:
  struct Touch {
    bool toAds = false;
    double x = 0, y = 0;  // the last point: on the stage, or on the screen for the ads
  };

  // Sends a point of the screen to the touch's owner, the ads or the stage,
  // and keeps it as the touch's last, in that owner's units.
  void deliver(Touch& point, TouchPhase phase, double x, double y);

  StagePlayer& stage_;
  AdLayer* ads_;
  ScreenLayout screen_;
  std::unordered_map<std::int64_t, Touch> points_;
};

}  // namespace kuis
