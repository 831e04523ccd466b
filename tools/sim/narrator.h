// A readable account of a scripted game, for a person rather than a tool.
//
// It is made from the transcript's lines as they come and says, one line
// each, what a player would notice: the loading screen, the menu, each
// question with its wording, the answer given with the countdown at that
// moment and the points it earned, game over with the final and the best
// score, and the best score stored. Everything else in the transcript (ball
// moves, sounds, the overlay's parts) passes unsaid, and so do `print` lines.
// The transcript stays the record that tools read; this is only told.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/stage/movie.h"

namespace kuis::sim {

class Narrator {
 public:
  // The movie gives each question's wording; both must outlive the narrator.
  Narrator(const Movie& movie, std::ostream& out);

  // One transcript line, "T WORD ...", T in whole milliseconds.
  void line(std::string_view transcriptLine);
  // After the last line: says what is still pending, then a closing line.
  void finish();

 private:
  void say(const std::string& text);
  void sayAt(double ms, const std::string& text);
  void onFrame(int frame, const std::string& label);
  void onText(const std::string& name, const std::string& text);
  void onLog(const std::string& text);
  void tellGameOver();
  std::string questionWording(int frame) const;

  const Movie& movie_;
  std::ostream& out_;
  double now_ = 0;  // the time of the line being read, ms
  bool loaded_ = false;
  bool gameStarting_ = false;       // Play was touched; the first question is not told yet
  int openFrame_ = 0;               // the open question's first frame, while it is open
  int question_ = 0;                // its number
  std::string clock_;               // what its countdown shows
  std::optional<std::string> hit_;  // the target the ball reached: "YA" or "TIDAK"
  std::string score_, best_, finalScore_;
  bool newBest_ = false;
  bool gameOver_ = false, gameOverTold_ = false;
  double gameOverAt_ = 0;
  int games_ = 0, right_ = 0;
  std::optional<std::string> stored_;  // what hasil.txt was last made to hold
  bool exited_ = false;
};

}  // namespace kuis::sim
