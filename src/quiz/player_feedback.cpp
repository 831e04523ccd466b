// What the player feels and what a screen reader says of the quiz: a short
// pulse on a right answer and a longer one at game over (none while the sound
// is off, the player having asked for quiet), and the screen in words at each
// question, right answer and game over.
#include <string>

#include "app/score_text.h"
#include "quiz/overlay_names.h"
#include "quiz/quiz_play.h"

namespace kuis {

namespace {
constexpr int kRightAnswerPulseMs = 40;
constexpr int kGameOverPulseMs = 300;
}  // namespace

void QuizPlay::pulse(int ms) {
  if (!sound_.muted()) platform_.haptics.pulse(ms);
}

void QuizPlay::feelRightAnswer() {
  pulse(kRightAnswerPulseMs);
}

void QuizPlay::feelGameOver() {
  pulse(kGameOverPulseMs);
}

// The question's wording: the one unnamed text field on its frame, its lines
// joined.
std::string QuizPlay::questionWording() const {
  std::string wording;
  stage_.forEachVisible([&wording](const StageObject& object) {
    if (!wording.empty() || object.kind() != ObjectKind::TextField || !object.name().empty()) {
      return;
    }
    for (char c : object.text()) wording += c == '\n' ? ' ' : c;
  });
  return wording;
}

void QuizPlay::describeQuestion() {
  platform_.description.describe("Pertanyaan: " + questionWording() + " Skor " +
                                 numberToText(state_.skor) +
                                 ". Seret bola ke YA atau TIDAK sebelum waktu habis.");
}

void QuizPlay::describeRightAnswer() {
  platform_.description.describe("Benar! Skor " + numberToText(state_.skor) + ".");
}

void QuizPlay::describeGameOver(GameOverCause cause) {
  using namespace overlay_names;
  std::string said = cause == GameOverCause::WrongAnswer ? "Salah! " : "Waktu habis! ";
  said += "Permainan selesai. Skor akhir " + object("mc_skorakhir").text() + ". Terbaik " +
          object("mc_best").text() + ".";
  if (object(kRekorBaru).visible()) said += " Rekor baru!";
  said += " Sentuh MENU untuk kembali.";
  platform_.description.describe(said);
}

}  // namespace kuis
