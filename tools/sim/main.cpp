// kuis-sim: plays scenarios and bot games on the real game logic, headless,
// and checks movies against the screen contract. See usageText().
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>

#include "sim/sim_main.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

// The movie beside the program (artwork/kuis.json), as the build puts it
// beside the browser build's kuis-sim.js, or else the source tree's.
std::string defaultMovie() {
#ifdef __EMSCRIPTEN__
  const std::filesystem::path beside =
      std::filesystem::path(emscripten_run_script_string("__dirname")) / "artwork" / "kuis.json";
  std::error_code ec;
  if (std::filesystem::is_regular_file(beside, ec)) return beside.string();
#endif
  return KUIS_DEFAULT_MOVIE;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit (ulimit -f) the game's writes fail with EFBIG, as
  // in the game itself, instead of the signal ending the run.
  std::signal(SIGXFSZ, SIG_IGN);
  std::ios::sync_with_stdio(false);
  return kuis::sim::runKuisSim(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                               std::cerr, defaultMovie());
}
