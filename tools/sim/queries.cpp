/*
 * Answers queries written as one JSON object a line, looking up a quiz question or planning a path
 * for the ball. answerQueries loops over the input and hands each line that isn't blank to
 * answerQuery, which parses it and dispatches on its single key. The readers underneath throw
 * BadQuery when a value is missing or has the wrong type, and answerQuery turns that into an error
 * object, so the loop goes on. No state is kept from one line to the next.
 */
#include "sim/queries.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "content/question_catalogue.h"
#include "sim/path_finder.h"

namespace kuis::sim {
namespace {

using nlohmann::json;

// A query that cannot be answered, and why.
class BadQuery : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

double number(const json& object, const char* key, const std::string& what) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number()) {
    throw BadQuery(what + " needs a number \"" + key + "\"");
  }
  return found->get<double>();
}

// Returns a reference into object, so object must outlive the use of the result.
const json& member(const json& object, const char* key, const std::string& what) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_object()) {
    throw BadQuery(what + " needs an object \"" + key + "\"");
  }
  return *found;
}

Point point(const json& object, const char* key) {
  const json& p = member(object, key, "route");
  return {number(p, "x", key), number(p, "y", key)};
}

// Elements of the obstacles array arrive here unchecked, so the shape is tested before any key is
// read.
Rect box(const json& b, const std::string& what) {
  if (!b.is_object()) throw BadQuery(what + " must be an object");
  return {number(b, "x", what), number(b, "y", what), number(b, "width", what),
          number(b, "height", what)};
}

json question(const json& number) {
  if (!number.is_number_integer()) throw BadQuery("question needs a whole number");
  // Read as long long so that the range is tested before the cast to int; 12.0 was already refused
  // above, being a floating-point number in JSON.
  const long long n = number.get<long long>();
  const QuestionRecord* record = n >= 1 && n <= QuestionCatalogue::kQuestionCount
                                     ? questionCatalogue().record(static_cast<int>(n))
                                     : nullptr;
  if (record == nullptr) throw BadQuery("no question " + number.dump());
  return {{"question", record->number},
          {"label", record->label},
          {"right", record->correctSide == CorrectSide::Yes ? "mc_yes" : "mc_no"},
          {"adOnWrongAnswer", record->adOnWrongAnswer},
          {"adOnTimeOut", record->adOnTimeOut}};
}

json route(const json& query) {
  if (!query.is_object()) throw BadQuery("route must be an object");
  BallPathQuery path;
  path.stage = box(member(query, "area", "route"), "area");
  const json& ball = member(query, "ball", "route");
  // dx and dy take the place of x and y because this box is relative to the moving point: dx -10
  // with width 20 centres it horizontally.
  path.ballBounds = {number(ball, "dx", "ball"), number(ball, "dy", "ball"),
                     number(ball, "width", "ball"), number(ball, "height", "ball")};
  path.start = point(query, "start");
  path.goal = point(query, "goal");
  const auto obstacles = query.find("obstacles");
  if (obstacles == query.end() || !obstacles->is_array()) {
    throw BadQuery("route needs an array \"obstacles\"");
  }
  for (const json& obstacle : *obstacles) path.obstacles.push_back(box(obstacle, "an obstacle"));
  // A missing clearance means 0, but one that is present and not a number is refused.
  path.clearance = query.contains("clearance") ? number(query, "clearance", "route") : 0;

  const auto found = findBallPath(path);
  // Having no path is a valid answer, not an error.
  if (!found) return {{"route", nullptr}};
  // Made an array explicitly, because an empty default json would print as null and read as "no
  // path".
  json points = json::array();
  for (const Point& p : *found) points.push_back({{"x", p.x}, {"y", p.y}});
  return {{"route", points}};
}

}  // namespace

std::string answerQuery(const std::string& line) {
  try {
    const json query = json::parse(line);
    if (!query.is_object() || query.size() != 1) {
      throw BadQuery("expected one of {\"question\": N} and {\"route\": {...}}");
    }
    if (query.contains("question")) return question(query["question"]).dump();
    if (query.contains("route")) return route(query["route"]).dump();
    throw BadQuery("unknown query \"" + query.begin().key() + "\"");
  } catch (const json::exception& e) {
    return json{{"error", std::string("not JSON: ") + e.what()}}.dump();
  } catch (const BadQuery& e) {
    return json{{"error", e.what()}}.dump();
  }
}

int answerQueries(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    out << answerQuery(line) << '\n';
    out.flush();  // the asker waits for each answer before the next question
  }
  return 0;
}

}  // namespace kuis::sim
