// The whole of kuis-sim behind its main(): arguments in, transcript or summary
// out, messages on err, and the exit status (0 ran to its end, 1 a failed or
// malformed scenario line, 2 bad usage).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace kuis::sim {

// args are the arguments after the program name; in is read for the scenario "-".
int runKuisSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace kuis::sim
