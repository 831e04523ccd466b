/*
 * Turns transcript lines into timed sentences for a reader. Narrator::line takes the time and
 * words from a line, then passes them to the frame, text or log handler or deals with them itself.
 * The handlers share state about the open question, its countdown, the target hit, the scores and
 * a pending game over, so lines must arrive in transcript order: what one line says often depends
 * on values kept from earlier ones. Game over is held back until its texts are in, so finish() has
 * to follow the last line to release one still waiting.
 */
#include "sim/narrator.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/headless/number_text.h"
#include "platform/stage/real_chars.h"
#include "sim/question_frames.h"
#include "sim/quoted_text.h"

namespace kuis::sim {
namespace {

// The words of a transcript line after its time: plain words, and quoted
// texts unquoted. A text that does not read as quoted is kept as it stands.
std::vector<std::string> splitWords(std::string_view rest) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < rest.size()) {
    if (rest[i] == ' ') {
      ++i;
    } else if (rest[i] == '"') {
      // The start is kept because the reader may already have moved i when it throws; the fallback
      // then takes everything from the opening quote on as one word.
      const std::size_t start = i;
      try {
        words.push_back(readQuotedText(rest, i));
      } catch (const QuotedTextError&) {
        words.emplace_back(rest.substr(start));
        return words;
      }
    } else {
      const std::size_t end = std::min(rest.find(' ', i), rest.size());
      words.emplace_back(rest.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// The whole text must be a number: "12" gives 12, while "12%" and an empty text give nothing.
std::optional<double> numberIn(const std::string& text) {
  double value = 0;
  const auto [end, ec] = realFromChars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Line breaks and tabs inside a text become spaces, so that one told event stays on one output
// line.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  return text;
}

std::string quoted(const std::string& text) {
  return "\"" + oneLine(text) + "\"";
}

}  // namespace

Narrator::Narrator(const Movie& movie, std::ostream& out) : movie_(movie), out_(out) {}

void Narrator::sayAt(double ms, const std::string& text) {
  // Tenths are cut off, not rounded: 12345 ms gives 123 tenths, printed as 12.3 s.
  const auto tenths = static_cast<long long>(ms / 100);
  char time[32];
  std::snprintf(time, sizeof time, "%5lld.%lld s  ", tenths / 10, tenths % 10);
  // Each line is flushed as it is told, for a person watching it come.
  out_ << time << text << '\n' << std::flush;
}

void Narrator::say(const std::string& text) {
  sayAt(now_, text);
}

// A time that does not read as a number leaves the previous one standing. The pending game over is
// told before the line itself is handled, because a jump to "depan" would clear the state it is
// told from.
void Narrator::line(std::string_view transcriptLine) {
  const std::size_t space = transcriptLine.find(' ');
  if (space == std::string_view::npos) return;
  const std::string time(transcriptLine.substr(0, space));
  if (const std::optional<double> ms = numberIn(time)) now_ = *ms;
  const std::vector<std::string> w = splitWords(transcriptLine.substr(space + 1));
  if (w.empty()) return;
  // Game over is told once its overlay has all its texts: at the jump that
  // ends it, or at whatever comes after.
  if (gameOver_ && !gameOverTold_ && (w[0] == "frame" || now_ > gameOverAt_)) tellGameOver();
  const std::string& what = w[0];
  if (what == "frame" && w.size() >= 3) {
    if (const std::optional<double> frame = numberIn(w[1])) {
      onFrame(static_cast<int>(*frame), w[2]);
    }
  } else if (what == "text" && w.size() >= 3) {
    onText(w[1], w[2]);
  } else if (what == "picture" && w.size() >= 3 && openFrame_ != 0) {
    // The target is only remembered here; the score text or the game over that follows turns it
    // into an answer.
    if (w[1] == "mc_yes" && w[2] == "yes") hit_ = "YA";
    if (w[1] == "mc_no" && w[2] == "no") hit_ = "TIDAK";
  } else if (what == "show" && w.size() >= 2 && w[1] == "mc_gameover" && openFrame_ != 0) {
    // The moment is kept apart from now_, since telling waits while lines of the same time still
    // bring in the final and best score.
    gameOver_ = true;
    gameOverTold_ = false;
    gameOverAt_ = now_;
  } else if (what == "file" && w.size() >= 3) {
    stored_ = w[2];
    if (w[1] == "create") {
      say("hasil.txt, the best-score file, is created holding " + quoted(w[2]));
    } else {
      say("the menu button stores the best score: hasil.txt now holds " + quoted(w[2]));
    }
  } else if (what == "log" && w.size() >= 2) {
    onLog(w[1]);
  } else if (what == "ad" && w.size() >= 2 && w[1] == "presentInterstitial") {
    say("a full-screen ad shows over the game over");
  } else if (what == "exit") {
    exited_ = true;
    say("Exit: the app ends");
  }
}

void Narrator::onFrame(int frame, const std::string& label) {
  if (frame == 1) {
    say("the loading screen shows");
    return;
  }
  if (label == "depan") {
    if (openFrame_ != 0 && !gameOver_) {
      say("the menu button of question " + std::to_string(question_) +
          " leaves the game; nothing is stored");
    }
    // With no question open, later countdown, picture and score lines are passed over until a
    // question's frame comes.
    openFrame_ = 0;
    gameOver_ = false;
    say("the main menu shows, with its music");
    return;
  }
  if (questionAtFrame(frame) == 1) {
    // Play: the game start runs on question 1's frame before the question opens.
    gameStarting_ = true;
    ++games_;
    score_.clear();
    hit_.reset();
    newBest_ = false;
  }
  if (questionAtFrame(frame) != 0) {
    openFrame_ = frame;
    question_ = questionAtFrame(frame);
    // An empty clock_ marks the question as not told yet; its first countdown text makes onText
    // tell it.
    clock_.clear();
    hit_.reset();
  }
}

void Narrator::onText(const std::string& name, const std::string& text) {
  if (name == "loader_txt") {
    if (text == "100%" && !loaded_) {
      loaded_ = true;
      say("loaded (" + text + "); the intro plays");
    }
  } else if (openFrame_ != 0 && name == "text_waktutimer" + std::to_string(question_) + "a") {
    // Later countdown texts skip this block and just replace clock_, so an answer is told with the
    // latest value shown.
    if (clock_.empty()) {
      if (gameStarting_) {
        gameStarting_ = false;
        say("Play: a game starts; the best score so far is " + best_);
      }
      say("question " + std::to_string(question_) + ": " + questionWording(openFrame_));
    }
    clock_ = text;
  } else if (name == "text_skor" && openFrame_ != 0 && !gameOver_) {
    std::string told =
        "answered " + hit_.value_or("?") + " with " + clock_ + " on the clock: right";
    // An empty score counts as 0: a first text "5" earns 5 points, and "9" after it earns 4. If
    // either text is no number, the points are left out.
    const std::optional<double> before = numberIn(score_.empty() ? "0" : score_);
    const std::optional<double> after = numberIn(text);
    if (before && after) {
      const double points = *after - *before;
      told += ", " + numberText(points) + (points == 1 ? " point" : " points");
    }
    say(told + "; score " + text);
    score_ = text;
    ++right_;
    // Closing the question keeps a repeated score text from counting as another right answer.
    openFrame_ = 0;
  } else if (name == "mc_best") {
    // Must compare before best_ is overwritten. A best that changes before game over, such as the
    // one shown at the start, does not count as new.
    if (gameOver_ && text != best_) newBest_ = true;
    best_ = text;
  } else if (name == "mc_skorakhir") {
    finalScore_ = text;
  }
}

void Narrator::onLog(const std::string& text) {
  if (text == "data sudah ada") {
    say("debug line \"data sudah ada\" (the data is already there): hasil.txt exists");
  } else if (gameStarting_ && text == best_) {
    // The game start's debug line: the stored best, told with the game start.
  } else {
    say("debug line " + quoted(text));
  }
}

void Narrator::tellGameOver() {
  // Marked first so that neither a later line nor finish() tells it again.
  gameOverTold_ = true;
  std::string told;
  if (hit_) {
    told = "answered " + *hit_ + " with " + clock_ + " on the clock: wrong";
  } else if (clock_ == "0") {
    // Reached only without a hit: a wrong target touched at "0" is told as an answer.
    told = "the countdown ran out";
  } else {
    told = "the question ended";
  }
  told += ". Game over: score " + finalScore_ + ", best " + best_;
  if (newBest_) told += " (a new best)";
  // Stamped with the overlay's time: shown at 20000 ms and told by a line at 21500 ms, it still
  // reads 20.0 s.
  sayAt(gameOverAt_, told);
}

std::string Narrator::questionWording(int frame) const {
  // The wording is the one unnamed text field of the question's frame.
  for (const Placement& p : movie_.placements) {
    // Both ends of the frame range count, and the first match in the movie's order wins.
    if (p.kind == ObjectKind::TextField && p.name.empty() && p.firstFrame <= frame &&
        frame <= p.lastFrame && !p.text.empty()) {
      return quoted(p.text);
    }
  }
  return "(no wording on its frame)";
}

void Narrator::finish() {
  // Told before the closing line, so the account stays in order.
  if (gameOver_ && !gameOverTold_) tellGameOver();
  std::string told = "end of the scenario: " + std::to_string(games_) +
                     (games_ == 1 ? " game, " : " games, ") + std::to_string(right_) +
                     (right_ == 1 ? " right answer" : " right answers");
  if (stored_) told += "; hasil.txt holds " + quoted(*stored_);
  say(told);
}

}  // namespace kuis::sim
