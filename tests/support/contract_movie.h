// A movie of plain boxes that meets the game's whole screen contract: every
// frame, section, label, named object, named picture and sound the logic uses.
// Tests and kuis-sim play the real game logic on it.
//
// Layout (stage 480 x 800; boxes as x, y, w, h):
//   frame 1      loader_txt (140, 370, 200, 60)
//   frames 2-75  the intro: one title clip
//   frame 76     "depan" in section "menu": btn_play (140, 365, 200, 70),
//                btn_keluar (140, 465, 200, 70), the banner clip iklan2 at 0, 0
//   frames 76-1295, one object: the sound button btn_suara (430, 755, 40, 40),
//                its pictures "on" and "off"
//   frames 81-1295, section "kuis", one object each over the whole run:
//                bola, origin (240, 700), box (210, 670, 60, 60), depth 50;
//                text_skor (160, 20, 160, 40) showing "0";
//                the overlay, depth 70 and up: mc_gameover (40, 240, 400, 320),
//                mc_skorakhir (140, 335, 200, 50), mc_best (140, 395, 200, 50),
//                btn_menuakhir (160, 475, 160, 50); what it says besides:
//                mc_salah and mc_waktuhabis (140, 300, 200, 30), mc_rekorbaru
//                (200, 452, 80, 20)
//   question N, frames 66+15N to 80+15N, label "Na" on the first and "jNa" on
//   70+15N, fresh objects for each block over all 15 frames, depth 10 to 20:
//                mc_yes (40, 100, 140, 100), mc_no (300, 100, 140, 100),
//                kotak1 (20, 400, 150, 40), kotak2 (310, 400, 150, 40),
//                btn_menuNa (10, 20, 100, 40), text_waktutimerNa (380, 20, 80, 40)
// The ball reaches either target through the 140-unit gap between the
// obstacles. Sounds: natural (20000 ms a pass), tring (600 ms), suarapilih
// (800 ms), as short silent WAV files beside the movie.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

namespace kuis::testing {

// Writes the contract movie (kuis.json) and placeholder sound files into dir,
// which must exist, and returns the movie's path.
std::filesystem::path writeContractMovie(const std::filesystem::path& dir);

// The contract movie as JSON, for tests that change a detail of it.
nlohmann::json contractMovieJson();

// Writes a movie given as JSON to dir/kuis.json with the placeholder sound
// files it names beside it, and returns its path.
std::filesystem::path writeMovie(const std::filesystem::path& dir, const nlohmann::json& movie);

}  // namespace kuis::testing
