#include "platform/stage/movie_loader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/stage/json_tree.h"
#include "platform/stage/movie_index.h"
#include "platform/stage/shape_outlines.h"
#include "platform/stage/svg_path.h"

namespace kuis {

namespace {

using json = nlohmann::json;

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

const char* typeName(JsonValue j) {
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

std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// Whether a file the movie names stays inside the movie's folder: a relative
// path with no ".." in it. The back ends open it as the folder joined with
// the name, where an absolute path or a climb reaches any file the user may
// read; and since a link in the folder may lead anywhere, a ".." even after
// a subfolder's name is no sure way back. A backslash counts as a separator
// and "%2e" as a dot, as they do in the browser's URLs.
bool staysInsideMovieFolder(std::string_view file) {
  if (file.front() == '/' || file.front() == '\\') return false;
  std::size_t start = 0;
  while (start <= file.size()) {
    const std::size_t end = std::min(file.find_first_of("/\\", start), file.size());
    std::string part(file.substr(start, end - start));
    for (std::size_t at = part.find('%'); at != std::string::npos; at = part.find('%', at + 1)) {
      if (part.compare(at, 3, "%2e") == 0 || part.compare(at, 3, "%2E") == 0) {
        part.replace(at, 3, ".");
      }
    }
    if (part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string frameRange(int first, int last) {
  return "frames " + std::to_string(first) + "-" + std::to_string(last);
}

Transform compose(const Transform& p, const Transform& c) {
  Transform t;
  t.a = p.a * c.a + p.c * c.b;
  t.b = p.b * c.a + p.d * c.b;
  t.c = p.a * c.c + p.c * c.d;
  t.d = p.b * c.c + p.d * c.d;
  t.e = p.a * c.e + p.c * c.f + p.e;
  t.f = p.b * c.e + p.d * c.f + p.f;
  return t;
}

// Limits that keep a hostile movie from exhausting the stack or the memory.
constexpr int kMaxNesting = 64;
constexpr std::size_t kMaxShapes = 100000;
constexpr std::size_t kMaxTotalShapes = 1000000;
constexpr int kMaxFrames = 1000000;
constexpr long long kMaxCoveredFrames = 20000000;  // sum of the placements' run lengths
// Bounds that keep a player's events finite: frames per second, and one pass
// of a sound in milliseconds (a loop chains passes without end).
constexpr double kMinFrameRate = 1, kMaxFrameRate = 240;
constexpr double kMinSoundMs = 1, kMaxSoundMs = 3600000;

// The shape kinds, in the order a message names two found in one shape.
constexpr std::string_view kShapeKinds[] = {"path", "rect", "circle", "ellipse", "polygon",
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

Color MovieReader::color(JsonValue j, const Where& at) const {
  const std::string_view s = string(j, at);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#';
  bool ok = shaped;
  for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
  if (!ok) fail(at, "bad colour " + inQuotes(s) + " (expected #rrggbb or #rrggbbaa)");
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint8_t>(hex(s[i]) * 16 + hex(s[i + 1]));
  };
  Color c{byte(1), byte(3), byte(5), 255};
  if (s.size() == 9) c.a = byte(7);
  return c;
}

TextStyle MovieReader::textStyle(JsonValue j, const Where& at) const {
  object(j, at);
  TextStyle style;
  if (auto v = optional(j, "font")) style.font = name(*v, at / "font");
  if (auto v = optional(j, "size")) style.size = positive(*v, at / "size");
  if (auto v = optional(j, "bold")) style.bold = boolean(*v, at / "bold");
  if (auto v = optional(j, "color")) style.color = color(*v, at / "color");
  if (auto v = optional(j, "lineHeight")) style.lineHeight = positive(*v, at / "lineHeight");
  if (auto v = optional(j, "align")) {
    const Where alignAt = at / "align";
    const std::string_view a = string(*v, alignAt);
    if (a == "left") {
      style.align = TextAlign::Left;
    } else if (a == "center") {
      style.align = TextAlign::Center;
    } else if (a == "right") {
      style.align = TextAlign::Right;
    } else {
      fail(alignAt, "unknown alignment " + inQuotes(a) + " (left, center or right)");
    }
  }
  return style;
}

std::string MovieReader::existingFile(JsonValue j, const Where& at, const char* what) const {
  const std::string file(name(j, at));
  if (file.find('\0') != std::string::npos) {
    fail(at, std::string(what) + " file name has a NUL byte");
  }
  if (!staysInsideMovieFolder(file)) {
    fail(at, std::string(what) + " file " + inQuotes(file) +
                 " is not inside the movie's folder (a path from it, without \"..\")");
  }
  if (!fileExists_(file)) {
    fail(at, std::string(what) + " file " + inQuotes(file) + " not found");
  }
  return file;
}

void MovieReader::readStage(JsonValue stage, const Where& at) {
  object(stage, at);
  movie_->width = positive(required(stage, at, "width"), at / "width");
  movie_->height = positive(required(stage, at, "height"), at / "height");
  movie_->frameRate =
      within(required(stage, at, "frameRate"), at / "frameRate", kMinFrameRate, kMaxFrameRate);
  const Where countAt = at / "frameCount";
  const int count = integer(required(stage, at, "frameCount"), countAt);
  if (count < 1 || count > kMaxFrames) fail(countAt, "must lie in 1-" + std::to_string(kMaxFrames));
  movie_->frameCount = frameCount_ = count;
  if (auto v = optional(stage, "background")) movie_->background = color(*v, at / "background");
  if (auto v = optional(stage, "backdrop")) movie_->backdrop = backdrop(*v, at / "backdrop");
}

Backdrop MovieReader::backdrop(JsonValue j, const Where& at) const {
  object(j, at);
  Backdrop b;
  // The bars are drawn over nothing: a colour that lets it show is no colour.
  const auto opaque = [&](std::string_view key) {
    const Where keyAt = at / key;
    const Color c = color(required(j, at, key), keyAt);
    if (c.a != 255) fail(keyAt, "must be opaque (#rrggbb or alpha ff)");
    return c;
  };
  b.above = opaque("above");
  b.below = opaque("below");
  const Where horizonAt = at / "horizon";
  b.horizon = number(required(j, at, "horizon"), horizonAt);
  if (!(b.horizon >= 0 && b.horizon <= movie_->height)) {
    fail(horizonAt, "must lie on the stage, from 0 to its height");
  }
  // Checked against the pictures once they are read.
  if (auto v = optional(j, "picture")) b.picture = string(*v, at / "picture");
  return b;
}

void MovieReader::readSections(JsonValue j, const Where& path) {
  array(j, path);
  movie_->sections.reserve(j.size());
  sectionByName_.reserve(j.size());
  sectionOfFrame_.assign(static_cast<std::size_t>(frameCount_) + 1, -1);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Where at = path / i;
    object(j[i], at);
    Section s;
    const Where nameAt = at / "name";
    const std::string_view sectionName = name(required(j[i], at, "name"), nameAt);
    s.name = sectionName;
    s.firstFrame = frame(required(j[i], at, "first"), at / "first");
    s.lastFrame = frame(required(j[i], at, "last"), at / "last");
    if (s.firstFrame > s.lastFrame) fail(at, "first frame after last frame");
    if (!sectionByName_.emplace(sectionName, i).second) {
      fail(nameAt, "section " + inQuotes(s.name) + " defined twice");
    }
    // The sections so far cover disjoint frames, so marking each frame of
    // each section costs at most the timeline's length in all.
    for (int f = s.firstFrame; f <= s.lastFrame; ++f) {
      int& owner = sectionOfFrame_[static_cast<std::size_t>(f)];
      if (owner >= 0) {
        const Section& other = movie_->sections[static_cast<std::size_t>(owner)];
        fail(at, "overlaps section " + inQuotes(other.name) + " (" +
                     frameRange(other.firstFrame, other.lastFrame) + ")");
      }
      owner = static_cast<int>(i);
    }
    movie_->sections.push_back(std::move(s));
  }
}

void MovieReader::readLabels(JsonValue j, const Where& path) {
  array(j, path);
  movie_->labels.reserve(j.size());
  // (section, name) -> index of the label; the names live in the document and
  // in movie_->sections.
  struct PairHash {
    std::size_t operator()(const std::pair<std::string_view, std::string_view>& p) const {
      const std::size_t a = std::hash<std::string_view>()(p.first);
      return a ^ (std::hash<std::string_view>()(p.second) + 0x9E3779B97F4A7C15ull + (a << 6) +
                  (a >> 2));
    }
  };
  std::unordered_map<std::pair<std::string_view, std::string_view>, std::size_t, PairHash> seen;
  seen.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Where at = path / i;
    object(j[i], at);
    Label l;
    const Where nameAt = at / "name";
    const std::string_view labelName = name(required(j[i], at, "name"), nameAt);
    l.name = labelName;
    l.frame = frame(required(j[i], at, "frame"), at / "frame");
    const Section* holder = nullptr;
    if (!sectionOfFrame_.empty() && sectionOfFrame_[static_cast<std::size_t>(l.frame)] >= 0) {
      holder = &movie_->sections[static_cast<std::size_t>(
          sectionOfFrame_[static_cast<std::size_t>(l.frame)])];
    }
    if (auto v = optional(j[i], "section")) {
      const Where sectionAt = at / "section";
      const std::string_view section = name(*v, sectionAt);
      const auto found = sectionByName_.find(section);
      if (found == sectionByName_.end()) fail(sectionAt, "unknown section " + inQuotes(section));
      const Section* named = &movie_->sections[found->second];
      if (named != holder) {
        fail(at / "frame", "label " + inQuotes(l.name) + " on frame " + std::to_string(l.frame) +
                               " lies outside its section " + inQuotes(section) + " (" +
                               frameRange(named->firstFrame, named->lastFrame) + ")");
      }
    }
    // movie_->sections no longer grows, so a view of its name stays good.
    const std::string_view sectionName = holder ? std::string_view(holder->name) : "";
    l.section = sectionName;
    auto [it, fresh] = seen.emplace(std::make_pair(sectionName, labelName), i);
    if (!fresh) {
      fail(nameAt, "label " + inQuotes(l.name) + " defined twice" +
                       (l.section.empty() ? std::string(" outside the sections")
                                          : " in section " + inQuotes(l.section)) +
                       " (first at " + (path / it->second).pointer() + ")");
    }
    movie_->labels.push_back(std::move(l));
  }
}

void MovieReader::readSounds(JsonValue j, const Where& path) {
  array(j, path);
  std::unordered_set<std::string_view> names;  // views into the document
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Where at = path / i;
    object(j[i], at);
    SoundAsset s;
    const Where nameAt = at / "name";
    const std::string_view soundName = name(required(j[i], at, "name"), nameAt);
    s.name = soundName;
    if (!names.insert(soundName).second) {
      fail(nameAt, "sound " + inQuotes(s.name) + " defined twice");
    }
    s.file = existingFile(required(j[i], at, "file"), at / "file", "sound");
    s.durationMs =
        within(required(j[i], at, "durationMs"), at / "durationMs", kMinSoundMs, kMaxSoundMs);
    movie_->sounds.push_back(std::move(s));
  }
}

void MovieReader::readPictures(JsonValue j, const Where& path) {
  object(j, path);
  // Members come sorted by id, so the slots and the movie's map are built in order.
  pictures_.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string_view id = j.keyAt(i);
    const Where at = path / id;
    if (id.empty()) fail(at, "picture id must not be empty");
    array(j[i], at);
    pictures_.push_back(PictureSlot{id, j[i]});
  }
  for (PictureSlot& slot : pictures_) {
    auto it =
        movie_->pictures.emplace_hint(movie_->pictures.end(), std::string(slot.id), Picture{});
    it->second.id = it->first;
    slot.picture = &it->second;
  }
  for (const PictureSlot& slot : pictures_) resolvePicture(slot.id, path / slot.id);
}

const std::vector<Shape>& MovieReader::resolvePicture(std::string_view id, const Where& refAt) {
  PictureSlot* slot = findPicture(id);
  if (slot && slot->resolved) return slot->picture->shapes;
  if (!slot) fail(refAt, "unknown picture " + inQuotes(id));
  if (slot->resolving) {
    std::string chain;
    for (std::string_view step : resolving_) {
      chain += step;
      chain += " -> ";
    }
    fail(refAt, "use cycle: " + chain + std::string(id));
  }
  slot->resolving = true;
  resolving_.push_back(id);
  std::vector<Shape> shapes;
  readShapes(slot->shapes, picturesAt_ / slot->id, Transform{}, shapes);
  resolving_.pop_back();
  slot->resolving = false;
  totalShapes_ += shapes.size();
  if (totalShapes_ > kMaxTotalShapes) {
    fail(refAt, "the pictures have more than " + std::to_string(kMaxTotalShapes) +
                    " shapes in all once flattened");
  }
  slot->picture->shapes = std::move(shapes);
  slot->resolved = true;
  return slot->picture->shapes;
}

void MovieReader::readShapes(JsonValue j, const Where& path, const Transform& parent,
                             std::vector<Shape>& out) {
  array(j, path);
  // Only at the top: a group's own reserve would undo the vector's growth.
  if (out.empty()) out.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) readShape(j[i], path / i, parent, out);
}

void MovieReader::readShape(JsonValue j, const Where& path, const Transform& parent,
                            std::vector<Shape>& out) {
  object(j, path);
  unsigned found = 0;  // bit k: the shape has key kShapeKinds[k]
  for (std::size_t m = 0; m < j.size(); ++m) {
    const std::string_view key = j.keyAt(m);
    for (std::size_t k = 0; k < std::size(kShapeKinds); ++k) {
      if (key == kShapeKinds[k]) {
        found |= 1u << k;
        break;
      }
    }
  }
  if (found == 0) {
    fail(path,
         "unknown shape (expected one of path, rect, circle, ellipse, polygon, line, text, "
         "image, group, use)");
  }
  const int kind = std::countr_zero(found);
  if (const unsigned rest = found & (found - 1); rest != 0) {
    fail(path, "shape has both " + inQuotes(kShapeKinds[kind]) + " and " +
                   inQuotes(kShapeKinds[std::countr_zero(rest)]));
  }
  Transform transform = parent;
  if (auto t = optional(j, "transform")) {
    const auto v = numbers<6>(*t, path / "transform");
    transform = compose(parent, Transform{v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  const Where at = path / kShapeKinds[kind];
  const JsonValue value = *j.find(kShapeKinds[kind]);

  if (kind == kGroup || kind == kUse) {
    // Bounded so that hostile nesting cannot exhaust the stack.
    if (nesting_ >= kMaxNesting) {
      fail(at, "shapes nested too deeply (more than " + std::to_string(kMaxNesting) +
                   " groups and uses)");
    }
  }
  if (kind == kGroup) {
    ++nesting_;
    readShapes(value, at, transform, out);
    --nesting_;
    return;
  }
  if (kind == kUse) {
    const std::string_view id = string(value, at);
    ++nesting_;
    // Shapes of a picture stay put once resolved: movie_->pictures is a map.
    const std::vector<Shape>& used = resolvePicture(id, at);
    --nesting_;
    // Bounded so that pictures using each other many times over cannot blow up.
    if (out.size() + used.size() > kMaxShapes) {
      fail(at, "picture has more than " + std::to_string(kMaxShapes) + " shapes once flattened");
    }
    for (const Shape& s : used) {
      out.push_back(s);
      out.back().transform = compose(transform, s.transform);
    }
    return;
  }

  Shape& shape = out.emplace_back();
  shape.transform = transform;
  if (kind == kText) {
    shape.kind = Shape::Kind::Text;
    shape.text = string(value, at);
    const auto pos = numbers<2>(required(j, path, "at"), path / "at");
    shape.x = pos[0], shape.y = pos[1];
    if (auto s = optional(j, "style")) shape.style = textStyle(*s, path / "style");
    return;
  }
  if (kind == kImage) {
    shape.kind = Shape::Kind::Image;
    shape.imageFile = existingFile(value, at, "image");
    shape.box = rect(required(j, path, "box"), path / "box");
    return;
  }

  shape.kind = Shape::Kind::Path;
  if (kind == kPath) {
    const std::string_view data = string(value, at);
    try {
      shape.path = parseSvgPath(data);
    } catch (const PathDataError& e) {
      fail(at, std::string("bad path data at character ") + std::to_string(e.offset()) + ": " +
                   e.what());
    }
  } else if (kind == kRect) {
    const Rect r = rect(value, at);
    double radius = 0;
    if (auto v = optional(j, "r")) {
      const Where radiusAt = path / "r";
      radius = number(*v, radiusAt);
      if (radius < 0) fail(radiusAt, "must not be negative");
    }
    shape.path = rectOutline(r.x, r.y, r.w, r.h, radius);
  } else if (kind == kCircle) {
    const auto v = numbers<3>(value, at);
    if (v[2] < 0) fail(at, "radius must not be negative");
    shape.path = ellipseOutline(v[0], v[1], v[2], v[2]);
  } else if (kind == kEllipse) {
    const auto v = numbers<4>(value, at);
    if (v[2] < 0 || v[3] < 0) fail(at, "radii must not be negative");
    shape.path = ellipseOutline(v[0], v[1], v[2], v[3]);
  } else if (kind == kPolygon) {
    array(value, at);
    if (value.size() < 4 || value.size() % 2 != 0) {
      fail(at, "expected an even count of at least 4 numbers (x1, y1, x2, y2, ...)");
    }
    std::vector<double> pts(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) pts[i] = number(value[i], at / i);
    shape.path = polygonOutline(pts);
  } else {  // line
    const auto v = numbers<4>(value, at);
    shape.path = lineOutline(v[0], v[1], v[2], v[3]);
  }
  if (auto v = optional(j, "fill")) shape.fill = color(*v, path / "fill");
  if (auto v = optional(j, "stroke")) shape.stroke = color(*v, path / "stroke");
  if (auto v = optional(j, "width")) {
    const Where widthAt = path / "width";
    shape.strokeWidth = number(*v, widthAt);
    if (shape.strokeWidth < 0) fail(widthAt, "must not be negative");
  }
  if (auto v = optional(j, "bleed")) {
    const Where bleedAt = path / "bleed";
    if (!boolean(*v, bleedAt)) {
      // false: an ordinary shape
    } else if (kind != kRect || optional(j, "r") || optional(j, "stroke")) {
      fail(bleedAt, "only a filled rectangle without \"r\" or \"stroke\" can bleed");
    } else {
      shape.bleed = rect(value, at);
    }
  }
  if (!shape.fill && !shape.stroke) {
    // A line has no area to fill, so its default paint is a black stroke.
    if (kind == kLine) {
      shape.stroke = Color{0, 0, 0, 255};
    } else {
      shape.fill = Color{0, 0, 0, 255};
    }
  }
}

void MovieReader::readClasses(JsonValue j, const Where& path) {
  array(j, path);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Where at = path / i;
    object(j[i], at);
    RuntimeClass c;
    const Where nameAt = at / "name";
    const std::string_view className = name(required(j[i], at, "name"), nameAt);
    c.name = className;
    if (!classByName_.emplace(className, i).second) {
      fail(nameAt, "class " + inQuotes(c.name) + " defined twice");
    }
    const Where picturesAt = at / "pictures";
    const JsonValue pictures = array(required(j[i], at, "pictures"), picturesAt);
    for (std::size_t p = 0; p < pictures.size(); ++p) {
      c.pictures.push_back(pictureRef(pictures[p], picturesAt / p));
    }
    c.bounds = rect(required(j[i], at, "bounds"), at / "bounds");
    if (auto v = optional(j[i], "depth")) c.depth = integer(*v, at / "depth");
    movie_->classes.push_back(std::move(c));
  }
}

Tween::Key MovieReader::readTweenKey(JsonValue j, const Where& path) const {
  object(j, path);
  Tween::Key key;
  for (std::size_t m = 0; m < j.size(); ++m) {
    const std::string_view k = j.keyAt(m);
    const Where at = path / k;
    const double v = number(j[m], at);
    if (k == "x") {
      key.x = v;
    } else if (k == "y") {
      key.y = v;
    } else if (k == "scale") {
      key.scale = v;
    } else if (k == "rotation") {
      key.rotation = v;
    } else if (k == "alpha") {
      if (v < 0 || v > 1) fail(at, "alpha must lie in 0-1");
      key.alpha = v;
    } else {
      fail(at, "unknown tween key " + inQuotes(k) + " (x, y, scale, rotation or alpha)");
    }
  }
  return key;
}

Tween MovieReader::readTween(JsonValue j, const Where& path, const Placement& owner) const {
  object(j, path);
  Tween t;
  const Where framesAt = path / "frames";
  std::tie(t.firstFrame, t.lastFrame) = frames(required(j, path, "frames"), framesAt);
  if (t.firstFrame < owner.firstFrame || t.lastFrame > owner.lastFrame) {
    fail(framesAt, "tween " + frameRange(t.firstFrame, t.lastFrame) +
                       " lies outside the placement's run (" +
                       frameRange(owner.firstFrame, owner.lastFrame) + ")");
  }
  if (auto v = optional(j, "ease")) {
    const Where easeAt = path / "ease";
    const std::string_view e = string(*v, easeAt);
    if (e == "linear") {
      t.ease = Tween::Ease::Linear;
    } else if (e == "in") {
      t.ease = Tween::Ease::In;
    } else if (e == "out") {
      t.ease = Tween::Ease::Out;
    } else if (e == "inout") {
      t.ease = Tween::Ease::InOut;
    } else {
      fail(easeAt, "unknown ease " + inQuotes(e) + " (linear, in, out or inout)");
    }
  }
  if (auto v = optional(j, "from")) t.from = readTweenKey(*v, path / "from");
  if (auto v = optional(j, "to")) t.to = readTweenKey(*v, path / "to");
  return t;
}

void MovieReader::readPlacement(JsonValue j, const Where& path, Placement& p) {
  object(j, path);
  if (auto v = optional(j, "name")) p.name = string(*v, path / "name");
  const Where kindAt = path / "kind";
  const std::string_view kind = string(required(j, path, "kind"), kindAt);
  if (kind == "button") {
    p.kind = ObjectKind::Button;
  } else if (kind == "text") {
    p.kind = ObjectKind::TextField;
  } else if (kind == "clip") {
    p.kind = ObjectKind::Clip;
  } else {
    fail(kindAt, "unknown kind " + inQuotes(kind) + " (button, text or clip)");
  }
  std::tie(p.firstFrame, p.lastFrame) = frames(required(j, path, "frames"), path / "frames");
  if (auto v = optional(j, "depth")) p.depth = integer(*v, path / "depth");
  if (auto v = optional(j, "x")) p.x = number(*v, path / "x");
  if (auto v = optional(j, "y")) p.y = number(*v, path / "y");
  if (auto v = optional(j, "bounds")) p.bounds = rect(*v, path / "bounds");
  if (auto v = optional(j, "pictures")) {
    const Where at = path / "pictures";
    array(*v, at);
    p.pictures.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) p.pictures.push_back(pictureRef((*v)[i], at / i));
  }
  if (auto v = optional(j, "named")) {
    const Where at = path / "named";
    object(*v, at);
    // Members come sorted and once each, as the map keeps them.
    for (std::size_t m = 0; m < v->size(); ++m) {
      const std::string_view key = v->keyAt(m);
      if (key.empty()) fail(at, "picture name must not be empty");
      p.named.emplace_hint(p.named.end(), std::string(key), pictureRef((*v)[m], at / key));
    }
  }
  if (auto v = optional(j, "text")) p.text = string(*v, path / "text");
  if (auto v = optional(j, "style")) p.style = textStyle(*v, path / "style");
  if (auto v = optional(j, "class")) {
    const Where at = path / "class";
    p.className = name(*v, at);
    if (!classByName_.contains(p.className)) fail(at, "unknown class " + inQuotes(p.className));
  }
  if (auto v = optional(j, "tweens")) {
    const Where at = path / "tweens";
    array(*v, at);
    p.tweens.reserve(v->size());
    for (std::size_t i = 0; i < v->size(); ++i) p.tweens.push_back(readTween((*v)[i], at / i, p));
    std::stable_sort(p.tweens.begin(), p.tweens.end(),
                     [](const Tween& a, const Tween& b) { return a.firstFrame < b.firstFrame; });
  }
}

void MovieReader::readPlacements(JsonValue j, const Where& path) {
  array(j, path);
  std::vector<Placement> placements;
  placements.reserve(j.size());
  // Name -> the runs of the placements so named, which are disjoint, by last
  // frame. The keys are views of names held in placements, which does not
  // reallocate (reserved above).
  std::unordered_map<std::string_view, std::map<int, std::size_t>> byName;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Where at = path / i;
    const Placement& p = placements.emplace_back();
    readPlacement(j[i], at, placements.back());
    if (p.name.empty()) continue;
    std::map<int, std::size_t>& runs = byName[p.name];
    // Runs written in frame order, as the artwork tool writes them, go on the
    // end at once; others find the first run that does not end before them.
    if (runs.empty() || std::prev(runs.end())->first < p.firstFrame) {
      runs.emplace_hint(runs.end(), p.lastFrame, i);
      continue;
    }
    const auto next = runs.lower_bound(p.firstFrame);
    const Placement& o = placements[next->second];
    if (o.firstFrame <= p.lastFrame) {
      fail(at / "frames", "runs of " + inQuotes(p.name) +
                              " overlap: " + frameRange(p.firstFrame, p.lastFrame) + " and " +
                              frameRange(o.firstFrame, o.lastFrame) + " at " +
                              (path / next->second).pointer());
    }
    runs.emplace_hint(next, p.lastFrame, i);
  }
  // The player indexes every frame of every run.
  long long covered = 0;
  for (const Placement& p : placements) covered += p.lastFrame - p.firstFrame + 1;
  if (covered > kMaxCoveredFrames) {
    fail(path, "runs cover more than " + std::to_string(kMaxCoveredFrames) + " frames in all");
  }
  auto earlier = [](const Placement& a, const Placement& b) {
    return a.firstFrame != b.firstFrame ? a.firstFrame < b.firstFrame : a.depth < b.depth;
  };
  // The artwork tool writes them in order; sorting would only move them about.
  if (!std::is_sorted(placements.begin(), placements.end(), earlier)) {
    std::stable_sort(placements.begin(), placements.end(), earlier);
  }
  movie_->placements = std::move(placements);
}

std::shared_ptr<Movie> MovieReader::read(JsonValue root) {
  movie_ = std::make_shared<Movie>();
  movie_->source = source_;
  movie_->directory = directory_;
  object(root, root_);
  const JsonValue format = required(root, root_, "format");
  if (!format.isString() || format.asString() != "kuis-movie") {
    fail(root_ / "format", "expected \"kuis-movie\"");
  }
  const JsonValue version = required(root, root_, "version");
  if (!version.isInteger() || version.asLongLong() != 1) {
    fail(root_ / "version", "unsupported version (expected 1)");
  }
  readStage(required(root, root_, "stage"), root_ / "stage");
  if (auto v = optional(root, "sections")) readSections(*v, root_ / "sections");
  if (auto v = optional(root, "labels")) readLabels(*v, root_ / "labels");
  if (auto v = optional(root, "sounds")) readSounds(*v, root_ / "sounds");
  if (auto v = optional(root, "pictures")) readPictures(*v, picturesAt_);
  if (movie_->backdrop && !movie_->backdrop->picture.empty() &&
      !findPicture(movie_->backdrop->picture)) {
    fail(root_ / "stage" / "backdrop" / "picture",
         "unknown picture " + inQuotes(movie_->backdrop->picture));
  }
  if (auto v = optional(root, "classes")) readClasses(*v, root_ / "classes");
  if (auto v = optional(root, "placements")) readPlacements(*v, root_ / "placements");
  return movie_;
}

// "line L, column C" of the byte at offset (0-based) in text.
std::string whereInText(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line, column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::shared_ptr<const Movie> parseMovie(std::string_view text, const std::string& sourceName,
                                        const std::string& directory,
                                        const MovieFileCheck& fileExists) {
  JsonTree tree;
  try {
    tree = JsonTree::parse(text);
  } catch (const json::parse_error& e) {
    // nlohmann counts bytes from 1 and points at the last byte it read.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    std::string reason = e.what();
    if (auto colon = reason.find(": "); colon != std::string::npos) {
      reason = reason.substr(colon + 2);
    }
    // A file cut short fails at its last byte, whatever the parser was in.
    const bool truncated =
        reason.find("unexpected end of input") != std::string::npos ||
        (offset + 1 >= text.size() && reason.find("missing closing quote") != std::string::npos);
    throw MovieError(sourceName + ": " + whereInText(text, offset) + ": " +
                     (truncated ? "truncated JSON (" : "invalid JSON (") + reason + ")");
  } catch (const json::exception& e) {
    // A number too large for a double, and the like.
    throw MovieError(sourceName + ": invalid JSON (" + e.what() + ")");
  }
  std::shared_ptr<Movie> movie = MovieReader(sourceName, directory, fileExists).read(tree.root());
  movie->totalBytes = static_cast<double>(text.size());
  movie->index = buildMovieIndex(*movie);
  return movie;
}

}  // namespace kuis
