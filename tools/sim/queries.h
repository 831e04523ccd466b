// kuis-sim --queries: what the browser tests ask of the game's own code
// instead of copying it, one JSON object a line on standard input, each
// answered by one JSON line on standard output:
//
//   {"question": 12}
//     {"question":12,"label":"12a","right":"mc_yes","adOnWrongAnswer":true,"adOnTimeOut":false}
//   {"route": {"area": BOX, "ball": {"dx":..,"dy":..,"width":..,"height":..},
//              "start": POINT, "goal": POINT, "obstacles": [BOX, ...], "clearance": 3}}
//     {"route":[POINT, ...]}   (from start, excluded, to goal), or {"route":null}
//
// BOX is {"x","y","width","height"} and POINT {"x","y"}, in any one unit (the
// browser tests use CSS pixels); ball is the ball's box relative to the point
// that moves (the finger), which path_finder.h moves from start to goal with
// the box inside area and clear of every obstacle. A line that is not such a
// query is answered {"error": "..."}, and the next line is read all the same.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace kuis::sim {

// The answer to one line, without its newline.
std::string answerQuery(const std::string& line);

// Answers every line of in on out, each flushed as it is written. Returns 0.
int answerQueries(std::istream& in, std::ostream& out);

}  // namespace kuis::sim
