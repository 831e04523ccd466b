#include "platform/core/touch_points.h"

#include <vector>

namespace kuis {

void TouchPoints::begin(std::int64_t pointer, double x, double y) {
  cancel(pointer);
  Touch& point = points_[pointer];
  if (ads_ != nullptr && ads_->hits(x, y, screen_)) {
    point.toAds = true;
    point.x = x;
    point.y = y;
    ads_->touch(TouchPhase::Begin, x, y, screen_);
    return;
  }
  const Point p = screen_.box.toStage(x, y);
  point.x = p.x;
  point.y = p.y;
  stage_.touch(TouchPhase::Begin, p.x, p.y);
}

void TouchPoints::move(std::int64_t pointer, double x, double y) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  Touch& point = it->second;
  if (point.toAds) {
    point.x = x;
    point.y = y;
    ads_->touch(TouchPhase::Move, x, y, screen_);
    return;
  }
  const Point p = screen_.box.toStage(x, y);
  point.x = p.x;
  point.y = p.y;
  stage_.touch(TouchPhase::Move, p.x, p.y);
}

void TouchPoints::end(std::int64_t pointer, double x, double y) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  const bool toAds = it->second.toAds;
  points_.erase(it);
  if (toAds) {
    ads_->touch(TouchPhase::End, x, y, screen_);
    return;
  }
  const Point p = screen_.box.toStage(x, y);
  stage_.touch(TouchPhase::End, p.x, p.y);
}

void TouchPoints::cancel(std::int64_t pointer) {
  auto it = points_.find(pointer);
  if (it == points_.end()) return;
  const Touch last = it->second;
  points_.erase(it);
  if (last.toAds) {
    ads_->touch(TouchPhase::End, last.x, last.y, screen_);
  } else {
    stage_.touch(TouchPhase::End, last.x, last.y);
  }
}

void TouchPoints::cancelAll() {
  std::vector<std::int64_t> pointers;
  for (const auto& [pointer, point] : points_) pointers.push_back(pointer);
  for (std::int64_t pointer : pointers) cancel(pointer);
}

}  // namespace kuis
