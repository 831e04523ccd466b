// Where the questions stand on the timeline: question N's block is frames
// 66 + 15N to 80 + 15N, and it is open while the playhead rests on the first.
#pragma once

namespace kuis::sim {

inline constexpr int kQuestionCount = 81;

// The first frame of question n's block.
constexpr int questionFrame(int n) {
  return 66 + 15 * n;
}

// The question whose first frame `frame` is, or 0 when it is no such frame.
constexpr int questionAtFrame(int frame) {
  const int offset = frame - 66;
  if (offset < 15 || offset % 15 != 0) return 0;
  const int n = offset / 15;
  return n <= kQuestionCount ? n : 0;
}

}  // namespace kuis::sim
