// What the bot plays: how many games, and the simulated player.
#pragma once

#include <cstdint>

namespace kuis::sim {

struct BotSettings {
  long games = 1;
  std::uint64_t seed = 1;       // seeds both the game's random source and the player
  double accuracy = 0.9;        // chance of dragging the ball onto the right target
  double reactionMs = 1200;     // typical time from a question's opening to the answer
  double reactionSpread = 0.3;  // spread of the reaction time (sigma of its logarithm)
  long maxQuestions = 1000;     // right answers after which the player takes the menu button
  // Longest finger step of a drag, in stage units: about what a phone reports
  // between two samples of a brisk drag, and well inside the ball's box, so
  // that the finger never slips off the ball.
  double stepUnits = 16;
  // Games played in one run of the app before it is launched afresh. Every
  // marked game over leaves an interstitial clip on the stage for the rest of
  // the run, as a player's phone would; thousands of them would slow each touch.
  long gamesPerLaunch = 100;
  // Check the game's invariants throughout (bot_invariants.h) and stop at the
  // first that breaks.
  bool checkInvariants = false;
};

}  // namespace kuis::sim
