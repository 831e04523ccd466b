// The ads in the whole game: QuizStage on the headless back end and the
// contract movie, with the stand-in network (or none) behind AdService. What
// the game asks of the network is read from the transcript's "ad" lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/quiz_stage.h"
#include "content/question_catalogue.h"
#include "platform/core/standin_ad_network.h"
#include "platform/headless/headless_backend.h"
#include "platform/stage/movie_loader.h"
#include "support/contract_movie.h"
#include "support/temp_dir.h"

namespace kuis {
namespace {

using Lines = std::vector<std::string>;
using Ads = HeadlessOptions::Ads;

const AdSettings kSettings = buildAdSettings();
const std::string kRequest = "setAdUnit " + kSettings.interstitialAdUnit;
const Lines kInterstitialRequest = {"isSupported", kRequest, "listen", "prefetchInterstitial"};

class GameAdsTest : public ::testing::Test {
 protected:
  GameAdsTest() : movie(loadMovie(testing::writeContractMovie(movieDir.path()))) {}

  void launch(Ads ads, double readyMs = 0) {
    HeadlessOptions options;
    options.storageDir = storageDir.path();
    options.ads = ads;
    options.adReadyMs = readyMs;
    game.reset();  // before the platform it uses
    backend = std::make_unique<HeadlessBackend>(movie, options);
    game = std::make_unique<QuizStage>(backend->platform(), kSettings);
    backend->launch();
  }

  int frameOf(const std::string& label) const {
    for (const auto& l : movie->labels) {
      if (l.name == label) return l.frame;
    }
    ADD_FAILURE() << "no label " << label;
    return 0;
  }
  bool at(const std::string& label) const {
    return backend->stage().currentFrame() == frameOf(label);
  }
  void until(const std::string& label) {
    ASSERT_TRUE(backend->advanceUntil([&] { return at(label); }, 60000))
        << "never reached " << label;
  }

  // From launch to question 1 of a new game.
  void toMenuAndPlay() {
    until("depan");
    backend->touch(TouchPhase::Begin, 240, 400);  // btn_play
    ASSERT_TRUE(at("1a"));
  }

  // Drags the ball up through the gap between the obstacles onto a target and
  // lets go (contract movie layout: ball at 240, 700; mc_yes centred at 110, 150 and
  // mc_no at 370, 150; the gap spans x 170 to 310 at y 400 to 440).
  void drag(bool toYes) {
    backend->touch(TouchPhase::Begin, 240, 700);
    for (double y = 690; y >= 300; y -= 10) backend->touch(TouchPhase::Move, 240, y);
    const double targetX = toYes ? 110 : 370;
    for (int step = 1; step <= 15; ++step) {
      backend->touch(TouchPhase::Move, 240 + (targetX - 240) * step / 15, 300 - 150.0 * step / 15);
    }
    // Lets go over the ball, which stopped where it hit the target.
    const Rect ball = backend->stage().object("bola").stageBounds();
    backend->touch(TouchPhase::End, ball.x + ball.w / 2, ball.y + ball.h / 2);
  }
  void answer(int question, bool right) {
    const bool yesIsRight = questionCatalogue().record(question)->correctSide == CorrectSide::Yes;
    drag(yesIsRight == right);
  }

  // Right answers along the questions, ending on the last one's label; the
  // draws steer each random rule to the next question of the way.
  void playThrough(const std::vector<int>& way) {
    for (std::size_t i = 0; i + 1 < way.size(); ++i) {
      answer(way[i], true);
      until(std::to_string(way[i + 1]) + "a");
    }
  }

  // The game over at the open question N, by a wrong answer or by letting the
  // countdown run out.
  void gameOver(int question, bool wrongAnswer) {
    if (wrongAnswer) {
      answer(question, false);
    } else {
      until("j" + std::to_string(question) + "a");
    }
    ASSERT_TRUE(at("j" + std::to_string(question) + "a"));
    ASSERT_TRUE(backend->stage().object("mc_gameover").visible());
  }

  void touchMenuAkhir() { backend->touch(TouchPhase::Begin, 240, 500); }

  // The "ad" lines of the transcript from line `from` on, without the time.
  Lines adLines(std::size_t from = 0) const {
    Lines found;
    const auto& lines = backend->transcript().lines();
    for (std::size_t i = from; i < lines.size(); ++i) {
      const auto space = lines[i].find(' ');
      if (lines[i].compare(space + 1, 3, "ad ") == 0) found.push_back(lines[i].substr(space + 4));
    }
    return found;
  }
  std::size_t mark() const { return backend->transcript().lines().size(); }

  int interstitialClips() {
    int count = 0;
    backend->stage().forEachVisible([&](const StageObject& o) {
      if (o.className() == "iklan3" && o.x() == 8800 && o.y() == 8800) ++count;
    });
    return count;
  }

  testing::TempDir movieDir, storageDir;
  std::shared_ptr<const Movie> movie;
  std::unique_ptr<HeadlessBackend> backend;
  std::unique_ptr<QuizStage> game;
};

TEST_F(GameAdsTest, TheMenuRequestsTheBanner) {
  launch(Ads::Never);
  until("depan");
  EXPECT_EQ(adLines(),
            (Lines{"isSupported", "setAdUnit " + kSettings.bannerAdUnit, "placeBanner"}));
}

struct GameOverCase {
  std::vector<int> way;  // questions answered rightly on the way, then the one lost
  std::vector<double> draws;
  bool wrongAnswer;  // else a time-out
  bool requests;
};

TEST_F(GameAdsTest, MarkedGameOversRequestAnInterstitialAndOthersCallNothing) {
  constexpr double kTo38 = 19.5 / 61;  // question 18's draw for its slot 19, question 38
  const std::vector<GameOverCase> cases = {
      {{1}, {}, true, true},
      {{1}, {}, false, true},
      {{1, 2}, {0}, true, false},
      {{1, 2}, {0}, false, false},
      {{1, 2, 6, 18, 38}, {0, 0, kTo38}, true, true},
      {{1, 2, 6, 18, 38}, {0, 0, kTo38}, false, false},
  };
  for (const auto& c : cases) {
    const int lost = c.way.back();
    SCOPED_TRACE("question " + std::to_string(lost) + (c.wrongAnswer ? " wrong" : " time-out"));
    launch(Ads::Never);
    backend->queueDraws(c.draws);
    toMenuAndPlay();
    playThrough(c.way);
    ASSERT_TRUE(at(std::to_string(lost) + "a"));
    const std::size_t before = mark();
    gameOver(lost, c.wrongAnswer);
    EXPECT_EQ(adLines(before), c.requests ? kInterstitialRequest : Lines{});
    EXPECT_EQ(interstitialClips(), c.requests ? 1 : 0);
  }
}

TEST_F(GameAdsTest, UnsupportedDeviceAddsTheIklan3AndOnlyAsks) {
  launch(Ads::Unsupported);
  toMenuAndPlay();
  const std::size_t before = mark();
  gameOver(1, true);
  EXPECT_EQ(adLines(before), (Lines{"isSupported"}));
  EXPECT_EQ(interstitialClips(), 1);
}

TEST_F(GameAdsTest, InterstitialArrivingAfterMenuAkhirComesUpOverTheMenu) {
  launch(Ads::Ready, 5000);
  toMenuAndPlay();
  gameOver(1, true);
  touchMenuAkhir();
  ASSERT_TRUE(at("depan"));
  const std::size_t before = mark();
  backend->advanceBy(6000);
  EXPECT_EQ(adLines(before), (Lines{"interstitialReady", "unlisten", "presentInterstitial"}));
  EXPECT_TRUE(at("depan"));
  EXPECT_TRUE(backend->standinAds()->interstitialShowing());
}

// An interstitial asked for at a game over may come up over that game over
// or over the menu. Once the next game starts it is dropped: the network's
// late ready event brings up nothing while the new question's countdown runs
// (it would swallow the drag and lose the game by time-out).
struct LateReadyCase {
  const char* name;
  bool toMenu;     // the game-over menu button 300 ms after the game over
  bool playAgain;  // then MAIN at once
  bool presents;
};

class LateReadyTest : public GameAdsTest, public ::testing::WithParamInterface<LateReadyCase> {};

TEST_P(LateReadyTest, ComesUpOverTheGameOverOrTheMenuButNeverOverTheNextGame) {
  const LateReadyCase& c = GetParam();
  // Ready 1.8 s after the request: 1.5 s into a question 1 opened at 0.3 s.
  launch(Ads::Ready, 1800);
  toMenuAndPlay();
  gameOver(1, true);
  const std::size_t before = mark();
  backend->advanceBy(300);
  if (c.toMenu) {
    touchMenuAkhir();
    ASSERT_TRUE(at("depan"));
  }
  if (c.playAgain) {
    backend->touch(TouchPhase::Begin, 240, 400);  // btn_play
    ASSERT_TRUE(at("1a"));
  }
  backend->advanceBy(2000);
  const Lines ads = adLines(before);
  EXPECT_EQ(std::count(ads.begin(), ads.end(), "presentInterstitial"), c.presents ? 1 : 0);
  EXPECT_EQ(backend->standinAds()->interstitialShowing(), c.presents);
  EXPECT_EQ(std::count(ads.begin(), ads.end(), "interstitialReady"), 1);
  if (!c.playAgain) return;

  // The new game goes on untouched: question 1 still open and answerable.
  EXPECT_EQ(game->openQuestionNumber(), 1);
  EXPECT_EQ(backend->stage().object("text_waktutimer1a").text(), "3");
  EXPECT_EQ(backend->standinAds()->listenerCount(), 0u);
  // Its own game over asks afresh, and that request presents once.
  gameOver(1, true);
  const std::size_t again = mark();
  backend->advanceBy(2000);
  EXPECT_EQ(adLines(again), (Lines{"interstitialReady", "unlisten", "presentInterstitial"}));
  EXPECT_EQ(backend->standinAds()->interstitialsShown(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, LateReadyTest,
                         ::testing::Values(LateReadyCase{"OverTheGameOver", false, false, true},
                                           LateReadyCase{"OverTheMenu", true, false, true},
                                           LateReadyCase{"NotOverTheNextGamesQuestion", true, true,
                                                         false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three marked game overs in a row while their interstitials are on the way:
// each game start drops the request of the game before, so the last one's
// iklan3 alone waits; the first ready event brings up one interstitial, the
// two late ones nothing, and no listener is left.
TEST_F(GameAdsTest, OnlyTheLastOfManyGameOversWaitsAndPresentsOnce) {
  launch(Ads::Ready, 30000);
  for (int game = 0; game < 3; ++game) {
    toMenuAndPlay();
    EXPECT_EQ(backend->standinAds()->listenerCount(), 0u) << "game " << game + 1;
    gameOver(1, true);
    touchMenuAkhir();
  }
  const std::size_t before = mark();
  backend->advanceBy(40000);
  EXPECT_EQ(adLines(before), (Lines{"interstitialReady", "unlisten", "presentInterstitial",
                                    "interstitialReady", "interstitialReady"}));
  EXPECT_EQ(backend->standinAds()->interstitialsShown(), 1);
  EXPECT_EQ(backend->standinAds()->listenerCount(), 0u);
}

class NoDeliveryTest : public GameAdsTest, public ::testing::WithParamInterface<Ads> {};

TEST_P(NoDeliveryTest, TheGamePlaysEndsAndReturnsToTheMenu) {
  launch(GetParam());
  backend->queueDraws({0});
  toMenuAndPlay();
  gameOver(1, true);  // marked: a request that never comes to anything
  touchMenuAkhir();
  ASSERT_TRUE(at("depan"));

  toMenuAndPlay();
  playThrough({1, 2});
  gameOver(2, true);
  touchMenuAkhir();
  EXPECT_TRUE(at("depan"));
  backend->advanceBy(10000);
  for (const auto& line : adLines()) EXPECT_NE(line, "presentInterstitial");
}

INSTANTIATE_TEST_SUITE_P(Deliveries, NoDeliveryTest,
                         ::testing::Values(Ads::Unsupported, Ads::Never, Ads::Failing),
                         [](const auto& info) {
                           switch (info.param) {
                             case Ads::Unsupported:
                               return "Unsupported";
                             case Ads::Never:
                               return "Never";
                             default:
                               return "Failing";
                           }
                         });

}  // namespace
}  // namespace kuis
