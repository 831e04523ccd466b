// kuis-sim: plays scenarios and bot games on the real game logic, headless,
// and checks movies against the screen contract. See usageText().
#include <iostream>

#include "sim/sim_main.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return kuis::sim::runKuisSim(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                               std::cerr);
}
