// A movie of plain boxes that meets the game's whole screen contract: every
// frame, section, label, named object, named picture and sound the logic uses.
// Tests and kuis-sim play the real game logic on it.
#pragma once

#include <filesystem>

namespace kuis::testing {

// Writes the contract movie (kuis.json) and placeholder sound files into dir,
// which must exist, and returns the movie's path.
std::filesystem::path writeContractMovie(const std::filesystem::path& dir);

}  // namespace kuis::testing
