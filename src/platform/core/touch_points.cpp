/*
 * Keeps an entry for each pointer that is down and sends its events to the owner chosen when it
 * went down. Ends and cancels drop the entry before they call out, so a handler that calls back in
 * finds that pointer already up.
 */
#include "platform/core/touch_points.h"

#include <vector>

namespace kuis {

void TouchPoints::begin(std::int64_t pointer, double x, double y) {
  cancel(pointer);
  Touch& point = points_[pointer];
  // Decided once per touch: if the ad closes midway, the remaining moves still go to the ads.
  point.toAds = ads_ != nullptr && ads_->hits(x, y, screen_);
  deliver(point, TouchPhase::Begin, x, y);
}

void TouchPoints::move(std::int64_t pointer, double x, double y) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  deliver(it->second, TouchPhase::Move, x, y);
}

void TouchPoints::end(std::int64_t pointer, double x, double y) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  // A copy, because the erase destroys the entry that deliver() would write to.
  Touch last = it->second;
  points_.erase(it);
  deliver(last, TouchPhase::End, x, y);
}

// The point is kept before the call: what it reaches may begin or end other
// touches, and this one's entry with them.
void TouchPoints::deliver(Touch& point, TouchPhase phase, double x, double y) {
  if (point.toAds) {
    point.x = x;
    point.y = y;
    ads_->touch(phase, x, y, screen_);
    return;
  }
  const Point p = screen_.box.toStage(x, y);
  point.x = p.x;
  point.y = p.y;
  stage_.touch(phase, p.x, p.y);
}

void TouchPoints::cancel(std::int64_t pointer) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  const Touch last = it->second;
  points_.erase(it);
  // The stored point is already in its owner's units; deliver() would map a stage point a second
  // time.
  if (last.toAds) {
    ads_->touch(TouchPhase::End, last.x, last.y, screen_);
  } else {
    stage_.touch(TouchPhase::End, last.x, last.y);
  }
}

void TouchPoints::cancelAll() {
  // The ids are collected first, as cancel() erases from the map being walked.
  std::vector<std::int64_t> pointers;
  for (const auto& [pointer, point] : points_) pointers.push_back(pointer);
  for (std::int64_t pointer : pointers) cancel(pointer);
}

}  // namespace kuis
