// The names of the game-over overlay's objects.
#pragma once

#include <array>

namespace kuis::overlay_names {

// Hidden at every game start, shown together at every game over.
inline constexpr std::array<const char*, 4> kOverlay = {"mc_gameover", "mc_skorakhir",
                                                        "btn_menuakhir", "mc_best"};

// What the overlay says besides, each hidden at game start and shown when it
// applies: why the game ended, and that it set a new best.
inline constexpr const char* kSalah = "mc_salah";            // a wrong answer
inline constexpr const char* kWaktuHabis = "mc_waktuhabis";  // the countdown ran out
inline constexpr const char* kRekorBaru = "mc_rekorbaru";    // the best score was beaten
inline constexpr std::array<const char*, 3> kNotes = {kSalah, kWaktuHabis, kRekorBaru};

}  // namespace kuis::overlay_names
