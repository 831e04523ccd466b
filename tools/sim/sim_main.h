// The whole of kuis-sim behind its main(): arguments in, transcript or summary
// out, messages on err, and the exit status (0 ran to its end, 1 a failed or
// malformed scenario line, 2 bad usage).
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace kuis::sim {

// args are the arguments after the program name; in is read for the scenario
// "-"; defaultMovie is the movie played without --movie.
int runKuisSim(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const std::string& defaultMovie = KUIS_DEFAULT_MOVIE);

}  // namespace kuis::sim
