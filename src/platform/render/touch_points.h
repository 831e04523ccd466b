// Touch points from a screen to the stand-in ad layer and the stage.
//
// Each pointer (a finger, the mouse, a pen) is a touch point of its own: its
// begin, moves and end are delivered to the topmost visible object under
// each of its points, whatever the other pointers do. A touch that begins on
// the ad layer (the banner, or an interstitial that shows) belongs to the ad
// layer until it ends, and none of its moves reach the stage. Points are in
// the screen's logical units; the letterbox maps them to the stage.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "platform/core/standin_ad_network.h"
#include "platform/render/letterbox.h"
#include "platform/stage/stage_player.h"

namespace kuis {

class TouchPoints {
 public:
  // The stage and the network (null when there is none) must outlive this.
  TouchPoints(StagePlayer& stage, StandinAdNetwork* ads) : stage_(stage), ads_(ads) {}

  // The rectangle of the screen that the ad layer covers, and the letterbox
  // of the stage, both in the screen's logical units.
  void setScreen(const Rect& adArea, const Letterbox& box) {
    adArea_ = adArea;
    box_ = box;
  }

  // A pointer went down, moved, went up. A begin of a pointer that is down
  // already, and moves and ends of one that is not, are ignored.
  void begin(std::int64_t pointer, double x, double y);
  void move(std::int64_t pointer, double x, double y);
  void end(std::int64_t pointer, double x, double y);
  // The system took the pointer away (a gesture, a palm): its touch ends
  // where it last was.
  void cancel(std::int64_t pointer);
  // Every touch ends where it last was (the window lost its input).
  void cancelAll();

  std::size_t down() const { return points_.size(); }

 private:
  struct Touch {
    bool toAds = false;
    double x = 0, y = 0;  // the last point on the stage
  };

  StagePlayer& stage_;
  StandinAdNetwork* ads_;
  Rect adArea_;
  Letterbox box_;
  std::unordered_map<std::int64_t, Touch> points_;
};

}  // namespace kuis
