// The screen contract check behind `kuis-sim --check`: loads a movie and
// reports every breach of what the game expects of its artwork, each on a line
// saying where it is (frame, object, picture), and whether each question's
// targets can be reached around its obstacles with room for a finger.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/stage/movie.h"

namespace kuis::sim {

// Room kept around the ball's box, in stage units, when the check asks whether
// a finger can drag the ball from its start to each target: the ball's start
// and its whole way to a target's centre keep this far from the obstacles and
// the other target.
inline constexpr double kBallClearance = 12;

// Writes one line per breach to out and returns their number; a movie that
// does not load counts as one breach (the loader's message). What is checked:
// - at least 1295 frames; section "menu" holding frame 76 and section "kuis"
//   holding frames 81-1295; "depan" on 76 in "menu"; for each question N, "Na"
//   on 66 + 15N and "jNa" strictly inside the block, both in "kuis";
// - loader_txt (text) on frame 1, btn_play and btn_keluar (buttons) on 76;
//   bola, text_skor and the game-over overlay each one object from frame 77-81
//   through 1295; kotak1, kotak2, mc_yes, mc_no, btn_menuNa, text_waktutimerNa
//   on each block's first frame, the targets lasting through "jNa"; the named
//   pictures "satu", "dua", "yes", "no"; the three sounds; the classes iklan2
//   (placed somewhere) and iklan3;
// - per question: bola above the obstacles and targets, nothing named above it
//   over the middle of its start box, its start clear of them by
//   kBallClearance, the targets' centres off the obstacles, and a path
//   (findBallPath) from the start to each target's centre around the
//   obstacles and the other target with that clearance;
// - every text field wide and tall enough, by DejaVu Sans advances and
//   lines x size x lineHeight, for its own text and the widest text the logic
//   writes into it ("100%", "5", six-digit scores).
int checkContract(const std::filesystem::path& movie, std::ostream& out);

// How much a check of a loaded movie went through, for its summary.
struct ContractSummary {
  int frames = 0;
  int labels = 0;         // labels looked up: "depan", each "Na" and "jNa"
  int namedObjects = 0;   // distinct names the logic reaches
  int namedPictures = 0;  // distinct named pictures it holds clips on
  int sounds = 0, classes = 0;
  int ballPaths = 0;   // targets the ball was found a way to, around the obstacles
  int textFields = 0;  // text fields measured against the texts they show
};

// The same check on a movie already loaded; fills summary when given.
int checkContract(const Movie& movie, std::ostream& out, ContractSummary* summary = nullptr);

// "163 labels, 178 named objects, ...": the summary in words, for one line.
std::string describeSummary(const ContractSummary& summary);

}  // namespace kuis::sim
