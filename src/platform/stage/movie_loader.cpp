#include "platform/stage/movie_loader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "platform/stage/movie_index.h"
#include "platform/stage/shape_outlines.h"
#include "platform/stage/svg_path.h"

namespace kuis {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

std::string pointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

std::string child(const std::string& path, std::string_view key) {
  return path + "/" + pointerToken(key);
}
std::string child(const std::string& path, std::size_t index) {
  return path + "/" + std::to_string(index);
}

const char* typeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::object:
      return "an object";
    case json::value_t::array:
      return "an array";
    case json::value_t::string:
      return "a string";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    default:
      return "an unknown value";
  }
}

std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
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

// Reads one movie document, checking as it goes; the first fault throws.
class MovieReader {
 public:
  MovieReader(std::string source, fs::path baseDir)
      : source_(std::move(source)), baseDir_(std::move(baseDir)) {}

  std::shared_ptr<Movie> read(const json& root);

 private:
  [[noreturn]] void fail(const std::string& path, const std::string& what) const {
    throw MovieError(source_ + ": " + (path.empty() ? "/" : path) + ": " + what);
  }

  // Typed access; each names the path of a value of the wrong type.
  const json& object(const json& j, const std::string& path) const {
    if (!j.is_object()) fail(path, std::string("expected an object, got ") + typeName(j));
    return j;
  }
  const json& array(const json& j, const std::string& path) const {
    if (!j.is_array()) fail(path, std::string("expected an array, got ") + typeName(j));
    return j;
  }
  const json& required(const json& obj, const std::string& path, const char* key) const {
    auto it = obj.find(key);
    if (it == obj.end()) fail(path, std::string("missing required key ") + inQuotes(key));
    return *it;
  }
  const json* optional(const json& obj, const char* key) const {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  double number(const json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, std::string("expected a number, got ") + typeName(j));
    return j.get<double>();
  }
  double positive(const json& j, const std::string& path) const {
    const double v = number(j, path);
    if (!(v > 0)) fail(path, "must be greater than 0");
    return v;
  }
  // A number in [low, high]: used where an extreme value would make a player
  // run without end (a frame rate, a sound pass).
  double within(const json& j, const std::string& path, double low, double high) const {
    const double v = number(j, path);
    if (!(v >= low && v <= high)) {
      fail(path, "must be from " + std::to_string(static_cast<long long>(low)) + " to " +
                     std::to_string(static_cast<long long>(high)));
    }
    return v;
  }
  int integer(const json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, std::string("expected an integer, got ") + typeName(j));
    const double v = j.get<double>();
    if (j.is_number_float() && v != std::floor(v))
      fail(path, "expected an integer, got a fraction");
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
      fail(path, "integer out of range");
    }
    return static_cast<int>(v);
  }
  std::string string(const json& j, const std::string& path) const {
    if (!j.is_string()) fail(path, std::string("expected a string, got ") + typeName(j));
    return j.get<std::string>();
  }
  std::string name(const json& j, const std::string& path) const {
    std::string s = string(j, path);
    if (s.empty()) fail(path, "must not be empty");
    return s;
  }
  bool boolean(const json& j, const std::string& path) const {
    if (!j.is_boolean()) fail(path, std::string("expected a boolean, got ") + typeName(j));
    return j.get<bool>();
  }
  std::vector<double> numbers(const json& j, const std::string& path, std::size_t count) const {
    array(j, path);
    if (j.size() != count) {
      fail(path, "expected " + std::to_string(count) + " numbers, got " + std::to_string(j.size()));
    }
    std::vector<double> out;
    for (std::size_t i = 0; i < j.size(); ++i) out.push_back(number(j[i], child(path, i)));
    return out;
  }
  Rect rect(const json& j, const std::string& path) const {
    const auto v = numbers(j, path, 4);
    if (v[2] < 0 || v[3] < 0) fail(path, "width and height must not be negative");
    return Rect{v[0], v[1], v[2], v[3]};
  }
  int frame(const json& j, const std::string& path) const {
    const int f = integer(j, path);
    if (f < 1 || f > frameCount_) {
      fail(path, "frame " + std::to_string(f) + " out of range 1-" + std::to_string(frameCount_));
    }
    return f;
  }
  std::pair<int, int> frames(const json& j, const std::string& path) const {
    array(j, path);
    if (j.size() != 2) fail(path, "expected [first, last]");
    const int first = frame(j[0], child(path, 0));
    const int last = frame(j[1], child(path, 1));
    if (first > last)
      fail(path,
           "first frame " + std::to_string(first) + " after last frame " + std::to_string(last));
    return {first, last};
  }
  Color color(const json& j, const std::string& path) const;
  TextStyle textStyle(const json& j, const std::string& path) const;
  std::string existingFile(const json& j, const std::string& path, const char* what) const;
  std::string pictureRef(const json& j, const std::string& path) const {
    std::string id = string(j, path);
    if (!rawPictures_.count(id)) fail(path, "unknown picture " + inQuotes(id));
    return id;
  }

  void readStage(const json& stage, const std::string& path);
  void readSections(const json& j, const std::string& path);
  void readLabels(const json& j, const std::string& path);
  void readSounds(const json& j, const std::string& path);
  void readPictures(const json& j, const std::string& path);
  const std::vector<Shape>& resolvePicture(const std::string& id, const std::string& refPath);
  void readShapes(const json& j, const std::string& path, const Transform& parent,
                  std::vector<Shape>& out);
  void readShape(const json& j, const std::string& path, const Transform& parent,
                 std::vector<Shape>& out);
  void readClasses(const json& j, const std::string& path);
  void readPlacements(const json& j, const std::string& path);
  Placement readPlacement(const json& j, const std::string& path);
  Tween readTween(const json& j, const std::string& path, const Placement& owner) const;
  Tween::Key readTweenKey(const json& j, const std::string& path) const;

  std::string source_;
  fs::path baseDir_;
  std::shared_ptr<Movie> movie_;
  int frameCount_ = 1;

  std::map<std::string, std::pair<const json*, std::string>> rawPictures_;  // id -> (shapes, path)
  std::map<std::string, std::vector<Shape>> resolved_;
  std::vector<std::string> resolving_;  // the `use` chain being resolved, for cycles
  std::size_t totalShapes_ = 0;
  int nesting_ = 0;  // groups and uses around the shape being read
};

Color MovieReader::color(const json& j, const std::string& path) const {
  const std::string s = string(j, path);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#';
  bool ok = shaped;
  for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
  if (!ok) fail(path, "bad colour " + inQuotes(s) + " (expected #rrggbb or #rrggbbaa)");
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint8_t>(hex(s[i]) * 16 + hex(s[i + 1]));
  };
  Color c{byte(1), byte(3), byte(5), 255};
  if (s.size() == 9) c.a = byte(7);
  return c;
}

TextStyle MovieReader::textStyle(const json& j, const std::string& path) const {
  object(j, path);
  TextStyle style;
  if (auto* v = optional(j, "font")) style.font = name(*v, child(path, "font"));
  if (auto* v = optional(j, "size")) style.size = positive(*v, child(path, "size"));
  if (auto* v = optional(j, "bold")) style.bold = boolean(*v, child(path, "bold"));
  if (auto* v = optional(j, "color")) style.color = color(*v, child(path, "color"));
  if (auto* v = optional(j, "lineHeight"))
    style.lineHeight = positive(*v, child(path, "lineHeight"));
  if (auto* v = optional(j, "align")) {
    const std::string a = string(*v, child(path, "align"));
    if (a == "left") {
      style.align = TextAlign::Left;
    } else if (a == "center") {
      style.align = TextAlign::Center;
    } else if (a == "right") {
      style.align = TextAlign::Right;
    } else {
      fail(child(path, "align"), "unknown alignment " + inQuotes(a) + " (left, center or right)");
    }
  }
  return style;
}

std::string MovieReader::existingFile(const json& j, const std::string& path,
                                      const char* what) const {
  const std::string file = name(j, path);
  std::error_code ec;
  if (!fs::is_regular_file(baseDir_ / file, ec)) {
    fail(path, std::string(what) + " file " + inQuotes(file) + " not found");
  }
  return file;
}

void MovieReader::readStage(const json& stage, const std::string& path) {
  object(stage, path);
  movie_->width = positive(required(stage, path, "width"), child(path, "width"));
  movie_->height = positive(required(stage, path, "height"), child(path, "height"));
  movie_->frameRate =
      within(required(stage, path, "frameRate"), child(path, "frameRate"), kMinFrameRate,
             kMaxFrameRate);
  const int count = integer(required(stage, path, "frameCount"), child(path, "frameCount"));
  if (count < 1 || count > kMaxFrames) {
    fail(child(path, "frameCount"), "must lie in 1-" + std::to_string(kMaxFrames));
  }
  movie_->frameCount = frameCount_ = count;
  if (auto* v = optional(stage, "background"))
    movie_->background = color(*v, child(path, "background"));
}

void MovieReader::readSections(const json& j, const std::string& path) {
  array(j, path);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = child(path, i);
    object(j[i], at);
    Section s;
    s.name = name(required(j[i], at, "name"), child(at, "name"));
    s.firstFrame = frame(required(j[i], at, "first"), child(at, "first"));
    s.lastFrame = frame(required(j[i], at, "last"), child(at, "last"));
    if (s.firstFrame > s.lastFrame) fail(at, "first frame after last frame");
    for (const Section& other : movie_->sections) {
      if (other.name == s.name)
        fail(child(at, "name"), "section " + inQuotes(s.name) + " defined twice");
      if (s.firstFrame <= other.lastFrame && other.firstFrame <= s.lastFrame) {
        fail(at, "overlaps section " + inQuotes(other.name) + " (" +
                     frameRange(other.firstFrame, other.lastFrame) + ")");
      }
    }
    movie_->sections.push_back(std::move(s));
  }
}

void MovieReader::readLabels(const json& j, const std::string& path) {
  array(j, path);
  std::map<std::pair<std::string, std::string>, std::size_t> seen;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = child(path, i);
    object(j[i], at);
    Label l;
    l.name = name(required(j[i], at, "name"), child(at, "name"));
    l.frame = frame(required(j[i], at, "frame"), child(at, "frame"));
    const Section* holder = nullptr;
    for (const Section& s : movie_->sections) {
      if (l.frame >= s.firstFrame && l.frame <= s.lastFrame) holder = &s;
    }
    if (auto* v = optional(j[i], "section")) {
      const std::string section = name(*v, child(at, "section"));
      const Section* named = nullptr;
      for (const Section& s : movie_->sections) {
        if (s.name == section) named = &s;
      }
      if (!named) fail(child(at, "section"), "unknown section " + inQuotes(section));
      if (named != holder) {
        fail(child(at, "frame"), "label " + inQuotes(l.name) + " on frame " +
                                     std::to_string(l.frame) + " lies outside its section " +
                                     inQuotes(section) + " (" +
                                     frameRange(named->firstFrame, named->lastFrame) + ")");
      }
    }
    l.section = holder ? holder->name : "";
    auto [it, fresh] = seen.emplace(std::make_pair(l.section, l.name), i);
    if (!fresh) {
      fail(child(at, "name"), "label " + inQuotes(l.name) + " defined twice" +
                                  (l.section.empty() ? std::string(" outside the sections")
                                                     : " in section " + inQuotes(l.section)) +
                                  " (first at " + child(path, it->second) + ")");
    }
    movie_->labels.push_back(std::move(l));
  }
}

void MovieReader::readSounds(const json& j, const std::string& path) {
  array(j, path);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = child(path, i);
    object(j[i], at);
    SoundAsset s;
    s.name = name(required(j[i], at, "name"), child(at, "name"));
    for (const SoundAsset& other : movie_->sounds) {
      if (other.name == s.name)
        fail(child(at, "name"), "sound " + inQuotes(s.name) + " defined twice");
    }
    s.file = existingFile(required(j[i], at, "file"), child(at, "file"), "sound");
    s.durationMs = within(required(j[i], at, "durationMs"), child(at, "durationMs"),
                          kMinSoundMs, kMaxSoundMs);
    movie_->sounds.push_back(std::move(s));
  }
}

void MovieReader::readPictures(const json& j, const std::string& path) {
  object(j, path);
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string at = child(path, it.key());
    if (it.key().empty()) fail(at, "picture id must not be empty");
    array(*it, at);
    rawPictures_.emplace(it.key(), std::make_pair(&*it, at));
  }
  for (const auto& [id, raw] : rawPictures_) {
    Picture picture;
    picture.id = id;
    picture.shapes = resolvePicture(id, raw.second);
    movie_->pictures.emplace(id, std::move(picture));
  }
}

const std::vector<Shape>& MovieReader::resolvePicture(const std::string& id,
                                                      const std::string& refPath) {
  if (auto done = resolved_.find(id); done != resolved_.end()) return done->second;
  auto raw = rawPictures_.find(id);
  if (raw == rawPictures_.end()) fail(refPath, "unknown picture " + inQuotes(id));
  if (std::find(resolving_.begin(), resolving_.end(), id) != resolving_.end()) {
    std::string chain;
    for (const std::string& step : resolving_) chain += step + " -> ";
    fail(refPath, "use cycle: " + chain + id);
  }
  resolving_.push_back(id);
  std::vector<Shape> shapes;
  readShapes(*raw->second.first, raw->second.second, Transform{}, shapes);
  resolving_.pop_back();
  totalShapes_ += shapes.size();
  if (totalShapes_ > kMaxTotalShapes) {
    fail(refPath, "the pictures have more than " + std::to_string(kMaxTotalShapes) +
                      " shapes in all once flattened");
  }
  return resolved_.emplace(id, std::move(shapes)).first->second;
}

void MovieReader::readShapes(const json& j, const std::string& path, const Transform& parent,
                             std::vector<Shape>& out) {
  array(j, path);
  for (std::size_t i = 0; i < j.size(); ++i) readShape(j[i], child(path, i), parent, out);
}

void MovieReader::readShape(const json& j, const std::string& path, const Transform& parent,
                            std::vector<Shape>& out) {
  static const char* const kKinds[] = {"path", "rect", "circle", "ellipse", "polygon",
                                       "line", "text", "image",  "group",   "use"};
  object(j, path);
  std::string kind;
  for (const char* k : kKinds) {
    if (!j.contains(k)) continue;
    if (!kind.empty()) fail(path, "shape has both " + inQuotes(kind) + " and " + inQuotes(k));
    kind = k;
  }
  if (kind.empty()) {
    fail(path,
         "unknown shape (expected one of path, rect, circle, ellipse, polygon, line, text, "
         "image, group, use)");
  }
  Transform transform = parent;
  if (auto* t = optional(j, "transform")) {
    const auto v = numbers(*t, child(path, "transform"), 6);
    transform = compose(parent, Transform{v[0], v[1], v[2], v[3], v[4], v[5]});
  }
  const std::string at = child(path, kind);
  const json& value = j[kind];

  if (kind == "group" || kind == "use") {
    // Bounded so that hostile nesting cannot exhaust the stack.
    if (nesting_ >= kMaxNesting) {
      fail(at, "shapes nested too deeply (more than " + std::to_string(kMaxNesting) +
                   " groups and uses)");
    }
  }
  if (kind == "group") {
    ++nesting_;
    readShapes(value, at, transform, out);
    --nesting_;
    return;
  }
  if (kind == "use") {
    const std::string id = string(value, at);
    ++nesting_;
    // resolved_ is a map, so the reference stays good while it grows.
    const std::vector<Shape>& used = resolvePicture(id, at);
    --nesting_;
    // Bounded so that pictures using each other many times over cannot blow up.
    if (out.size() + used.size() > kMaxShapes) {
      fail(at, "picture has more than " + std::to_string(kMaxShapes) + " shapes once flattened");
    }
    for (const Shape& s : used) {
      Shape copy = s;
      copy.transform = compose(transform, s.transform);
      out.push_back(std::move(copy));
    }
    return;
  }

  Shape shape;
  shape.transform = transform;
  if (kind == "text") {
    shape.kind = Shape::Kind::Text;
    shape.text = string(value, at);
    const auto pos = numbers(required(j, path, "at"), child(path, "at"), 2);
    shape.x = pos[0], shape.y = pos[1];
    if (auto* s = optional(j, "style")) shape.style = textStyle(*s, child(path, "style"));
    out.push_back(std::move(shape));
    return;
  }
  if (kind == "image") {
    shape.kind = Shape::Kind::Image;
    shape.imageFile = existingFile(value, at, "image");
    shape.box = rect(required(j, path, "box"), child(path, "box"));
    out.push_back(std::move(shape));
    return;
  }

  shape.kind = Shape::Kind::Path;
  if (kind == "path") {
    const std::string data = string(value, at);
    try {
      shape.path = parseSvgPath(data);
    } catch (const PathDataError& e) {
      fail(at, std::string("bad path data at character ") + std::to_string(e.offset()) + ": " +
                   e.what());
    }
  } else if (kind == "rect") {
    const Rect r = rect(value, at);
    double radius = 0;
    if (auto* v = optional(j, "r")) {
      radius = number(*v, child(path, "r"));
      if (radius < 0) fail(child(path, "r"), "must not be negative");
    }
    shape.path = rectOutline(r.x, r.y, r.w, r.h, radius);
  } else if (kind == "circle") {
    const auto v = numbers(value, at, 3);
    if (v[2] < 0) fail(at, "radius must not be negative");
    shape.path = ellipseOutline(v[0], v[1], v[2], v[2]);
  } else if (kind == "ellipse") {
    const auto v = numbers(value, at, 4);
    if (v[2] < 0 || v[3] < 0) fail(at, "radii must not be negative");
    shape.path = ellipseOutline(v[0], v[1], v[2], v[3]);
  } else if (kind == "polygon") {
    array(value, at);
    if (value.size() < 4 || value.size() % 2 != 0) {
      fail(at, "expected an even count of at least 4 numbers (x1, y1, x2, y2, ...)");
    }
    std::vector<double> pts;
    for (std::size_t i = 0; i < value.size(); ++i) pts.push_back(number(value[i], child(at, i)));
    shape.path = polygonOutline(pts);
  } else {  // line
    const auto v = numbers(value, at, 4);
    shape.path = lineOutline(v[0], v[1], v[2], v[3]);
  }
  if (auto* v = optional(j, "fill")) shape.fill = color(*v, child(path, "fill"));
  if (auto* v = optional(j, "stroke")) shape.stroke = color(*v, child(path, "stroke"));
  if (auto* v = optional(j, "width")) {
    shape.strokeWidth = number(*v, child(path, "width"));
    if (shape.strokeWidth < 0) fail(child(path, "width"), "must not be negative");
  }
  if (!shape.fill && !shape.stroke) {
    // A line has no area to fill, so its default paint is a black stroke.
    if (kind == "line") {
      shape.stroke = Color{0, 0, 0, 255};
    } else {
      shape.fill = Color{0, 0, 0, 255};
    }
  }
  out.push_back(std::move(shape));
}

void MovieReader::readClasses(const json& j, const std::string& path) {
  array(j, path);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = child(path, i);
    object(j[i], at);
    RuntimeClass c;
    c.name = name(required(j[i], at, "name"), child(at, "name"));
    for (const RuntimeClass& other : movie_->classes) {
      if (other.name == c.name)
        fail(child(at, "name"), "class " + inQuotes(c.name) + " defined twice");
    }
    const std::string picturesAt = child(at, "pictures");
    const json& pictures = array(required(j[i], at, "pictures"), picturesAt);
    for (std::size_t p = 0; p < pictures.size(); ++p) {
      c.pictures.push_back(pictureRef(pictures[p], child(picturesAt, p)));
    }
    c.bounds = rect(required(j[i], at, "bounds"), child(at, "bounds"));
    if (auto* v = optional(j[i], "depth")) c.depth = integer(*v, child(at, "depth"));
    movie_->classes.push_back(std::move(c));
  }
}

Tween::Key MovieReader::readTweenKey(const json& j, const std::string& path) const {
  object(j, path);
  Tween::Key key;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string at = child(path, it.key());
    const double v = number(*it, at);
    if (it.key() == "x") {
      key.x = v;
    } else if (it.key() == "y") {
      key.y = v;
    } else if (it.key() == "scale") {
      key.scale = v;
    } else if (it.key() == "rotation") {
      key.rotation = v;
    } else if (it.key() == "alpha") {
      if (v < 0 || v > 1) fail(at, "alpha must lie in 0-1");
      key.alpha = v;
    } else {
      fail(at, "unknown tween key " + inQuotes(it.key()) + " (x, y, scale, rotation or alpha)");
    }
  }
  return key;
}

Tween MovieReader::readTween(const json& j, const std::string& path, const Placement& owner) const {
  object(j, path);
  Tween t;
  const std::string framesAt = child(path, "frames");
  std::tie(t.firstFrame, t.lastFrame) = frames(required(j, path, "frames"), framesAt);
  if (t.firstFrame < owner.firstFrame || t.lastFrame > owner.lastFrame) {
    fail(framesAt, "tween " + frameRange(t.firstFrame, t.lastFrame) +
                       " lies outside the placement's run (" +
                       frameRange(owner.firstFrame, owner.lastFrame) + ")");
  }
  if (auto* v = optional(j, "ease")) {
    const std::string e = string(*v, child(path, "ease"));
    if (e == "linear") {
      t.ease = Tween::Ease::Linear;
    } else if (e == "in") {
      t.ease = Tween::Ease::In;
    } else if (e == "out") {
      t.ease = Tween::Ease::Out;
    } else if (e == "inout") {
      t.ease = Tween::Ease::InOut;
    } else {
      fail(child(path, "ease"), "unknown ease " + inQuotes(e) + " (linear, in, out or inout)");
    }
  }
  if (auto* v = optional(j, "from")) t.from = readTweenKey(*v, child(path, "from"));
  if (auto* v = optional(j, "to")) t.to = readTweenKey(*v, child(path, "to"));
  return t;
}

Placement MovieReader::readPlacement(const json& j, const std::string& path) {
  object(j, path);
  Placement p;
  if (auto* v = optional(j, "name")) p.name = string(*v, child(path, "name"));
  const std::string kindAt = child(path, "kind");
  const std::string kind = string(required(j, path, "kind"), kindAt);
  if (kind == "button") {
    p.kind = ObjectKind::Button;
  } else if (kind == "text") {
    p.kind = ObjectKind::TextField;
  } else if (kind == "clip") {
    p.kind = ObjectKind::Clip;
  } else {
    fail(kindAt, "unknown kind " + inQuotes(kind) + " (button, text or clip)");
  }
  std::tie(p.firstFrame, p.lastFrame) = frames(required(j, path, "frames"), child(path, "frames"));
  if (auto* v = optional(j, "depth")) p.depth = integer(*v, child(path, "depth"));
  if (auto* v = optional(j, "x")) p.x = number(*v, child(path, "x"));
  if (auto* v = optional(j, "y")) p.y = number(*v, child(path, "y"));
  if (auto* v = optional(j, "bounds")) p.bounds = rect(*v, child(path, "bounds"));
  if (auto* v = optional(j, "pictures")) {
    const std::string at = child(path, "pictures");
    array(*v, at);
    for (std::size_t i = 0; i < v->size(); ++i)
      p.pictures.push_back(pictureRef((*v)[i], child(at, i)));
  }
  if (auto* v = optional(j, "named")) {
    const std::string at = child(path, "named");
    object(*v, at);
    for (auto it = v->begin(); it != v->end(); ++it) {
      if (it.key().empty()) fail(at, "picture name must not be empty");
      p.named.emplace(it.key(), pictureRef(*it, child(at, it.key())));
    }
  }
  if (auto* v = optional(j, "text")) p.text = string(*v, child(path, "text"));
  if (auto* v = optional(j, "style")) p.style = textStyle(*v, child(path, "style"));
  if (auto* v = optional(j, "class")) {
    const std::string at = child(path, "class");
    p.className = name(*v, at);
    const bool known = std::any_of(movie_->classes.begin(), movie_->classes.end(),
                                   [&](const RuntimeClass& c) { return c.name == p.className; });
    if (!known) fail(at, "unknown class " + inQuotes(p.className));
  }
  if (auto* v = optional(j, "tweens")) {
    const std::string at = child(path, "tweens");
    array(*v, at);
    for (std::size_t i = 0; i < v->size(); ++i)
      p.tweens.push_back(readTween((*v)[i], child(at, i), p));
    std::stable_sort(p.tweens.begin(), p.tweens.end(),
                     [](const Tween& a, const Tween& b) { return a.firstFrame < b.firstFrame; });
  }
  return p;
}

void MovieReader::readPlacements(const json& j, const std::string& path) {
  array(j, path);
  std::vector<Placement> placements;
  std::map<std::string, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const std::string at = child(path, i);
    Placement p = readPlacement(j[i], at);
    if (!p.name.empty()) {
      for (std::size_t other : byName[p.name]) {
        const Placement& o = placements[other];
        if (p.firstFrame <= o.lastFrame && o.firstFrame <= p.lastFrame) {
          fail(child(at, "frames"), "runs of " + inQuotes(p.name) +
                                        " overlap: " + frameRange(p.firstFrame, p.lastFrame) +
                                        " and " + frameRange(o.firstFrame, o.lastFrame) + " at " +
                                        child(path, other));
        }
      }
      byName[p.name].push_back(i);
    }
    placements.push_back(std::move(p));
  }
  // The player indexes every frame of every run.
  long long covered = 0;
  for (const Placement& p : placements) covered += p.lastFrame - p.firstFrame + 1;
  if (covered > kMaxCoveredFrames) {
    fail(path, "runs cover more than " + std::to_string(kMaxCoveredFrames) + " frames in all");
  }
  std::stable_sort(
      placements.begin(), placements.end(), [](const Placement& a, const Placement& b) {
        return a.firstFrame != b.firstFrame ? a.firstFrame < b.firstFrame : a.depth < b.depth;
      });
  movie_->placements = std::move(placements);
}

std::shared_ptr<Movie> MovieReader::read(const json& root) {
  movie_ = std::make_shared<Movie>();
  movie_->source = source_;
  movie_->directory = baseDir_.string();
  object(root, "");
  const json& format = required(root, "", "format");
  if (!format.is_string() || format.get<std::string>() != "kuis-movie") {
    fail("/format", "expected \"kuis-movie\"");
  }
  const json& version = required(root, "", "version");
  if (!version.is_number_integer() || version.get<long long>() != 1) {
    fail("/version", "unsupported version (expected 1)");
  }
  readStage(required(root, "", "stage"), "/stage");
  if (auto* v = optional(root, "sections")) readSections(*v, "/sections");
  if (auto* v = optional(root, "labels")) readLabels(*v, "/labels");
  if (auto* v = optional(root, "sounds")) readSounds(*v, "/sounds");
  if (auto* v = optional(root, "pictures")) readPictures(*v, "/pictures");
  if (auto* v = optional(root, "classes")) readClasses(*v, "/classes");
  if (auto* v = optional(root, "placements")) readPlacements(*v, "/placements");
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
                                        const std::filesystem::path& baseDir) {
  json root;
  try {
    root = json::parse(text.begin(), text.end());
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
  std::shared_ptr<Movie> movie;
  try {
    movie = MovieReader(sourceName, baseDir).read(root);
  } catch (const json::exception& e) {
    // The reader checks every type before it reads, so this is a fault of ours;
    // it still must not escape as anything but a MovieError.
    throw MovieError(sourceName + ": " + e.what());
  }
  movie->totalBytes = static_cast<double>(text.size());
  movie->index = buildMovieIndex(*movie);
  return movie;
}

std::shared_ptr<const Movie> loadMovie(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw MovieError(path.string() + ": cannot open the file");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw MovieError(path.string() + ": cannot read the file");
  const std::string text = buffer.str();
  return parseMovie(text, path.string(), path.parent_path());
}

}  // namespace kuis
