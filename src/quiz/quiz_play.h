// QuizPlay: the quiz of QuizStage, from game start to game over.
//
// It holds the game state and the handlers of game start, ball dragging,
// question turns, game over and next-question routing. The 81 questions share
// one set of handlers, parametrised by the question number; each is attached
// under its question's own name ("tarik12a", "kewaktutimer12a", "kemenu12a").
// Objects are reached by name on the frame where the playhead stands.
#pragma once

#include <functional>
#include <string>

#include "app/best_score_file.h"
#include "app/sound.h"
#include "content/question_catalogue.h"
#include "platform/interfaces/platform.h"
#include "platform/stage/stage_player.h"
#include "quiz/game_state.h"

namespace kuis {

class QuizPlay {
 public:
  // Non-owning; everything outlives this object. iklanintersitial requests an
  // interstitial ad.
  QuizPlay(Platform& platform, const QuestionCatalogue& catalogue, BestScoreFile& bestScore,
           Sound& sound, std::function<void()> iklanintersitial);

  // The action of question 1's frame: a new game, ending by opening question 1.
  void startGame();
  // The action of question n's frame (also the last step of startGame).
  void openQuestion(int n);
  // The action of the last frame of question n's block.
  void chooseNextQuestion(int n);

  const GameState& state() const { return state_; }
  // The question open now, or 0 while none is (transitions, game over, menu).
  int openQuestionNumber() const { return openQuestion_; }

 private:
  // Ball dragging.
  void mulaitekan(const TouchEvent& event);
  void lepas(const TouchEvent& event);
  // The obstacle checks, given the ball.
  void kenakotak1(StageObject& ball);
  void kenakotak2(StageObject& ball);
  void tarikNa(int n, const TouchEvent& event);

  // Question turn.
  void kewaktutimerNa(int n);
  void kenayesNa(int n);
  void kenanoNa(int n);
  void skornilaiNa(int n);
  void kemenuNa(int n);
  void hitTarget(int n, CorrectSide targetSide);
  void rightAnswer(int n, StageObject& target, const char* hitPicture);
  void wrongAnswer(int n, StageObject& target, const char* hitPicture);
  void timeOut(int n);
  void endBallHandling(int n);

  // Game over.
  enum class GameOverCause { WrongAnswer, TimeOut };
  void showGameOver(bool requestInterstitial, GameOverCause cause);
  void nilaitinggi();
  void kemenuakhir(const TouchEvent& event);

  // Touch feedback and the screen in words (player_feedback.cpp).
  void pulse(int ms);
  void feelRightAnswer();
  void feelGameOver();
  std::string questionWording() const;
  void describeQuestion();
  void describeRightAnswer();
  void describeGameOver(GameOverCause cause);

  void throwBackIfOver(StageObject& ball, const char* obstacle);
  const QuestionRecord& question(int n) const;
  StageObject& object(std::string_view name) { return stage_.object(name); }

  Platform& platform_;
  StagePlayer& stage_;
  const QuestionCatalogue& catalogue_;
  BestScoreFile& bestScore_;
  Sound& sound_;
  std::function<void()> iklanintersitial_;
  GameState state_;
  std::string fileContents;  // the best-score text read at the last game start
  int openQuestion_ = 0;
};

}  // namespace kuis
