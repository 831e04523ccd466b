// The movie loader's reader, for the loader's own files only: the typed
// access to the document and the checks its parts share. movie_reader.cpp
// reads the document (stage, sections, labels, sounds, classes, placements
// and their tweens), movie_shapes.cpp the picture library and its shapes,
// and movie_loader.cpp hands the parsed text to it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/stage/json_tree.h"
#include "platform/stage/movie.h"
#include "platform/stage/movie_loader.h"

namespace kuis::loading {

// Where a value sits in the document: a chain of links on the stack, each to
// its parent, spelled out as a JSON pointer ("/placements/3/frames") only when
// a message needs it. A link must not outlive its parent.
struct Where {
  const Where* parent = nullptr;  // null for the document itself
  std::string_view key;           // the member's name, unless isIndex
  std::size_t index = 0;          // the element's index, if isIndex
  bool isIndex = false;

  Where operator/(std::string_view name) const { return Where{this, name, 0, false}; }
  Where operator/(std::size_t i) const { return Where{this, {}, i, true}; }

  std::string pointer() const {
    std::vector<const Where*> chain;
    for (const Where* w = this; w->parent; w = w->parent) chain.push_back(w);
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      out += '/';
      if ((*it)->isIndex) {
        out += std::to_string((*it)->index);
        continue;
      }
      for (char c : (*it)->key) {
        if (c == '~') {
          out += "~0";
        } else if (c == '/') {
          out += "~1";
        } else {
          out += c;
        }
      }
    }
    return out;
  }
};

inline const char* typeName(JsonValue j) {
  switch (j.type()) {
    case JsonValue::Type::Null:
      return "null";
    case JsonValue::Type::Object:
      return "an object";
    case JsonValue::Type::Array:
      return "an array";
    case JsonValue::Type::String:
      return "a string";
    case JsonValue::Type::Boolean:
      return "a boolean";
    case JsonValue::Type::Integer:
    case JsonValue::Type::Unsigned:
    case JsonValue::Type::Float:
      return "a number";
  }
  return "an unknown value";
}

inline std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

inline std::string frameRange(int first, int last) {
  return "frames " + std::to_string(first) + "-" + std::to_string(last);
}

// Limits that keep a hostile movie from exhausting the stack or the memory.
inline constexpr int kMaxNesting = 64;
inline constexpr std::size_t kMaxShapes = 100000;
inline constexpr std::size_t kMaxTotalShapes = 1000000;
inline constexpr int kMaxFrames = 1000000;
inline constexpr long long kMaxCoveredFrames = 20000000;  // sum of the placements' run lengths
// Bounds that keep a player's events finite: frames per second, and one pass
// of a sound in milliseconds (a loop chains passes without end).
inline constexpr double kMinFrameRate = 1, kMaxFrameRate = 240;
inline constexpr double kMinSoundMs = 1, kMaxSoundMs = 3600000;

// The shape kinds, in the order a message names two found in one shape.
inline constexpr std::string_view kShapeKinds[] = {"path", "rect", "circle", "ellipse", "polygon",
                                                   "line", "text", "image",  "group",   "use"};
enum ShapeKind { kPath, kRect, kCircle, kEllipse, kPolygon, kLine, kText, kImage, kGroup, kUse };

// Reads one movie document, checking as it goes; the first fault throws.
class MovieReader {
 public:
  MovieReader(std::string source, std::string directory, const MovieFileCheck& fileExists)
      : source_(std::move(source)), directory_(std::move(directory)), fileExists_(fileExists) {}

  std::shared_ptr<Movie> read(JsonValue root);

 private:
  [[noreturn]] void fail(const Where& at, const std::string& what) const {
    const std::string path = at.pointer();
    throw MovieError(source_ + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  // Typed access; each names the path of a value of the wrong type.
  JsonValue object(JsonValue j, const Where& at) const {
    if (!j.isObject()) fail(at, std::string("expected an object, got ") + typeName(j));
    return j;
  }
  JsonValue array(JsonValue j, const Where& at) const {
    if (!j.isArray()) fail(at, std::string("expected an array, got ") + typeName(j));
    return j;
  }
  JsonValue required(JsonValue obj, const Where& at, std::string_view key) const {
    const auto v = obj.find(key);
    if (!v) fail(at, "missing required key " + inQuotes(key));
    return *v;
  }
  static std::optional<JsonValue> optional(JsonValue obj, std::string_view key) {
    return obj.find(key);
  }
  double number(JsonValue j, const Where& at) const {
    if (!j.isNumber()) fail(at, std::string("expected a number, got ") + typeName(j));
    return j.asDouble();
  }
  double positive(JsonValue j, const Where& at) const {
    const double v = number(j, at);
    if (!(v > 0)) fail(at, "must be greater than 0");
    return v;
  }
  // A number in [low, high]: used where an extreme value would make a player
  // run without end (a frame rate, a sound pass).
  double within(JsonValue j, const Where& at, double low, double high) const {
    const double v = number(j, at);
    if (!(v >= low && v <= high)) {
      fail(at, "must be from " + std::to_string(static_cast<long long>(low)) + " to " +
                   std::to_string(static_cast<long long>(high)));
    }
    return v;
  }
  int integer(JsonValue j, const Where& at) const {
    if (!j.isNumber()) fail(at, std::string("expected an integer, got ") + typeName(j));
    const double v = j.asDouble();
    if (j.isFloat() && v != std::floor(v)) fail(at, "expected an integer, got a fraction");
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      fail(at, "integer out of range");
    }
    return static_cast<int>(v);
  }
  // Strings are views into the document, which outlives the reader.
  std::string_view string(JsonValue j, const Where& at) const {
    if (!j.isString()) fail(at, std::string("expected a string, got ") + typeName(j));
    return j.asString();
  }
  std::string_view name(JsonValue j, const Where& at) const {
    const std::string_view s = string(j, at);
    if (s.empty()) fail(at, "must not be empty");
    return s;
  }
  // A string naming one of the choices: its value; otherwise the fault
  // names what was given and the choices ("unknown ease "x" (linear, in,
  // out or inout)").
  template <class T, std::size_t N>
  T choice(JsonValue j, const Where& at, std::string_view what,
           const std::pair<std::string_view, T> (&choices)[N]) const {
    const std::string_view s = string(j, at);
    std::string names;
    for (std::size_t i = 0; i < N; ++i) {
      if (s == choices[i].first) return choices[i].second;
      names += i == 0 ? "" : i + 1 == N ? " or " : ", ";
      names += choices[i].first;
    }
    fail(at, "unknown " + std::string(what) + " " + inQuotes(s) + " (" + names + ")");
  }
  bool boolean(JsonValue j, const Where& at) const {
    if (!j.isBoolean()) fail(at, std::string("expected a boolean, got ") + typeName(j));
    return j.asBoolean();
  }
  template <std::size_t N>
  std::array<double, N> numbers(JsonValue j, const Where& at) const {
    array(j, at);
    if (j.size() != N) {
      fail(at, "expected " + std::to_string(N) + " numbers, got " + std::to_string(j.size()));
    }
    std::array<double, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = number(j[i], at / i);
    return out;
  }
  Rect rect(JsonValue j, const Where& at) const {
    const auto v = numbers<4>(j, at);
    if (v[2] < 0 || v[3] < 0) fail(at, "width and height must not be negative");
    return Rect{v[0], v[1], v[2], v[3]};
  }
  int frame(JsonValue j, const Where& at) const {
    const int f = integer(j, at);
    if (f < 1 || f > frameCount_) {
      fail(at, "frame " + std::to_string(f) + " out of range 1-" + std::to_string(frameCount_));
    }
    return f;
  }
  std::pair<int, int> frames(JsonValue j, const Where& at) const {
    array(j, at);
    if (j.size() != 2) fail(at, "expected [first, last]");
    const int first = frame(j[0], at / std::size_t{0});
    const int last = frame(j[1], at / std::size_t{1});
    if (first > last)
      fail(at,
           "first frame " + std::to_string(first) + " after last frame " + std::to_string(last));
    return {first, last};
  }
  Color color(JsonValue j, const Where& at) const;
  Backdrop backdrop(JsonValue j, const Where& at) const;
  TextStyle textStyle(JsonValue j, const Where& at) const;
  std::string existingFile(JsonValue j, const Where& at, const char* what) const;
  std::string pictureRef(JsonValue j, const Where& at) const {
    const std::string_view id = string(j, at);
    if (!findPicture(id)) fail(at, "unknown picture " + inQuotes(id));
    return std::string(id);
  }

  // A picture of the library, read once on first use.
  struct PictureSlot {
    std::string_view id;
    JsonValue shapes;
    Picture* picture = nullptr;  // in movie_->pictures
    bool resolved = false;
    bool resolving = false;
  };
  PictureSlot* findPicture(std::string_view id) const {
    auto it = std::lower_bound(pictures_.begin(), pictures_.end(), id,
                               [](const PictureSlot& s, std::string_view k) { return s.id < k; });
    return it != pictures_.end() && it->id == id ? const_cast<PictureSlot*>(&*it) : nullptr;
  }

  void readStage(JsonValue stage, const Where& at);
  void readSections(JsonValue j, const Where& at);
  void readLabels(JsonValue j, const Where& at);
  void readSounds(JsonValue j, const Where& at);
  void readPictures(JsonValue j, const Where& at);
  const std::vector<Shape>& resolvePicture(std::string_view id, const Where& refAt);
  void readShapes(JsonValue j, const Where& at, const Transform& parent, std::vector<Shape>& out);
  void readShape(JsonValue j, const Where& at, const Transform& parent, std::vector<Shape>& out);
  void readClasses(JsonValue j, const Where& at);
  void readPlacements(JsonValue j, const Where& at);
  void readPlacement(JsonValue j, const Where& at, Placement& p);
  Tween readTween(JsonValue j, const Where& at, const Placement& owner) const;
  Tween::Key readTweenKey(JsonValue j, const Where& at) const;

  std::string source_;
  std::string directory_;
  const MovieFileCheck& fileExists_;
  std::shared_ptr<Movie> movie_;
  int frameCount_ = 1;

  // Names to indices, for lookups that stay constant-time however many there
  // are. The keys are views of names in the document, which outlives the reader.
  std::unordered_map<std::string_view, std::size_t> sectionByName_;
  std::vector<int> sectionOfFrame_;  // index into movie_->sections, -1 for none
  std::unordered_map<std::string_view, std::size_t> classByName_;

  const Where root_;
  const Where picturesAt_ = root_ / "pictures";
  std::vector<PictureSlot> pictures_;        // sorted by id
  std::vector<std::string_view> resolving_;  // the `use` chain being resolved, for cycles
  std::size_t totalShapes_ = 0;
  int nesting_ = 0;  // groups and uses around the shape being read
};

}  // namespace kuis::loading
