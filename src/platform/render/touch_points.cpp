/*
 * Decides once, when a pointer goes down, whether its touch belongs to the ads or the stage, and
 * keeps that in points_ until the pointer ends or is cancelled. Later events only look the entry
 * up, so a touch never changes sides.
 */
#include "platform/render/touch_points.h"

#include <vector>

#include "platform/render/standin_ad_layer.h"

namespace kuis {

void TouchPoints::begin(std::int64_t pointer, double x, double y) {
  if (points_.count(pointer) != 0) return;
  // Entered before the ad test, so a touch the ads take is also remembered and its later events
  // stay off the stage.
  Touch& point = points_[pointer];
  if (ads_ != nullptr) {
    // The ad layer's own coordinates start at its area's corner; the stage's
    // letterbox, where the banner lies, moves with them.
    const Letterbox inArea{box_.scale, box_.offsetX - adArea_.x, box_.offsetY - adArea_.y};
    switch (adTouchAt(adLayerState(*ads_), x - adArea_.x, y - adArea_.y, adArea_.w, adArea_.h,
                      inArea)) {
      case AdTouch::Close:
        // The ad closes on the press; toAds still holds the rest of this touch back from the
        // stage.
        ads_->close();
        point.toAds = true;
        return;
      case AdTouch::Swallowed:
        point.toAds = true;
        return;
      case AdTouch::None:
        break;
    }
  }
  const kuis::Point p = box_.toStage(x, y);
  point.x = p.x;
  point.y = p.y;
  stage_.touch(TouchPhase::Begin, p.x, p.y);
}

void TouchPoints::move(std::int64_t pointer, double x, double y) {
  auto it = points_.find(pointer);
  if (it == points_.end() || it->second.toAds) return;
  const kuis::Point p = box_.toStage(x, y);
  it->second.x = p.x;
  it->second.y = p.y;
  stage_.touch(TouchPhase::Move, p.x, p.y);
}

void TouchPoints::end(std::int64_t pointer, double x, double y) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  const bool toAds = it->second.toAds;
  points_.erase(it);
  if (toAds) return;
  const kuis::Point p = box_.toStage(x, y);
  stage_.touch(TouchPhase::End, p.x, p.y);
}

void TouchPoints::cancel(std::int64_t pointer) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  // Copied because erase invalidates the iterator; the saved point is already in stage units,
  // whatever the letterbox is now.
  const Touch last = it->second;
  points_.erase(it);
  if (!last.toAds) stage_.touch(TouchPhase::End, last.x, last.y);
}

void TouchPoints::cancelAll() {
  // cancel erases from points_, which would break a loop over the map itself, so the keys are
  // copied first.
  std::vector<std::int64_t> pointers;
  for (const auto& [pointer, point] : points_) pointers.push_back(pointer);
  for (std::int64_t pointer : pointers) cancel(pointer);
}

}  // namespace kuis
