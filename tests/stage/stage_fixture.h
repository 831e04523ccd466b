// The small movie the stage tests play (tests/data/stage/fixture.json):
//
//   frames 1-2   no section; label "intro" on 2
//   frames 3-6   section "a": labels "start" (3), "mid" (5)
//                box     clip   depth 10 at (100,100), box -10..10, named "hit"
//                cover   button depth 20 at (100,100), box -5..5
//                low     button depth  5 at (100,100), box -20..20
//   frame 7      no section, no objects but the two below
//   frames 8-12  section "b": labels "start" (8), "end" (11)
//                box     clip   depth 10 at (20,20): a second run of the name
//                spinner clip   depth 30 at (150,150), pictures red, green,
//                               blue in turn, named "stop" -> blue
//                mover   clip   depth 40, x tweened 0 -> 100 and scale 1 -> 2
//                               over 8-10, alpha 1 -> 0 over 11-12
//                banner  clip   depth 2, frames 8-9, class "ad"
//   frames 3-12  score   text   depth 1, "0"
//   frames 1-12  an unnamed decoration over the whole stage at depth 100
//   class "ad": bounds 0,0,50,20, made at run time above every placement
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/stage/movie_loader.h"
#include "platform/stage/stage_player.h"

namespace kuis::testing {

inline std::string stageData(const std::string& name) {
  return std::string(KUIS_TEST_DATA) + "/stage/" + name;
}

inline std::shared_ptr<const Movie> fixtureMovie() {
  static const std::shared_ptr<const Movie> movie = loadMovie(stageData("fixture.json"));
  return movie;
}

// A player whose frame actions log "frame:what-they-saw".
class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() : player(fixtureMovie()) {}

  void logEveryAction() {
    for (int f = 1; f <= player.movie().frameCount; ++f) {
      player.setFrameAction(f, [this, f] { log.push_back(f); });
    }
  }

  StagePlayer player;
  std::vector<int> log;
};

}  // namespace kuis::testing
