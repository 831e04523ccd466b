// The screen contract check behind `kuis-sim --check`: loads a movie and
// reports every breach of what the game expects of its artwork, each on a line
// saying where it is (frame, object, picture), and whether each question's
// targets can be reached around its obstacles with room for a finger.
#pragma once

#include <filesystem>
#include <ostream>

namespace kuis::sim {

// Room kept around the ball's box, in stage units, when the check asks whether
// a finger can drag the ball from its start to each target: the ball's start
// and its whole way to a target's centre keep this far from the obstacles and
// the other target.
inline constexpr double kBallClearance = 12;

// Writes one line per breach to out and returns their number; a movie that
// does not load counts as one breach (the loader's message).
int checkContract(const std::filesystem::path& movie, std::ostream& out);

}  // namespace kuis::sim
