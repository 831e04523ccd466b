// The movie: the immutable artwork that a StagePlayer plays.
//
// A movie is loaded once (see movie_loader.h) and shared read-only by every
// player, renderer and tool; nothing in it changes while the game runs. The
// live state (playhead, live objects, handlers) belongs to StagePlayer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuis {

struct MovieIndex;  // lookup tables built once per movie (movie_index.h)

// An axis-aligned rectangle; x, y is its top-left corner.
struct Rect {
  double x = 0, y = 0, w = 0, h = 0;

  // True when the two rectangles share interior area (touching edges do not count).
  bool intersects(const Rect& other) const {
    return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
  }
  bool contains(double px, double py) const {
    return px >= x && px < x + w && py >= y && py < y + h;
  }
};

// Straight RGBA colour, 0-255 per channel.
struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color&) const = default;
};

// A 2-D affine transform: x' = a*x + c*y + e, y' = b*x + d*y + f.
struct Transform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The transform that applies inner first, then outer: the loader flattens
// nested transforms with it, and renderers place pictures on the screen.
inline Transform compose(const Transform& outer, const Transform& inner) {
  return Transform{outer.a * inner.a + outer.c * inner.b,
                   outer.b * inner.a + outer.d * inner.b,
                   outer.a * inner.c + outer.c * inner.d,
                   outer.b * inner.c + outer.d * inner.d,
                   outer.a * inner.e + outer.c * inner.f + outer.e,
                   outer.b * inner.e + outer.d * inner.f + outer.f};
}

struct Point {
  double x = 0, y = 0;
};

// One segment of a path, in the picture's own coordinates. Arcs are flattened
// into cubic curves by the loader so that every renderer needs only these four.
struct PathSegment {
  enum class Op { MoveTo, LineTo, CubicTo, Close };
  Op op = Op::MoveTo;
  double pts[6] = {0, 0, 0, 0, 0, 0};  // MoveTo/LineTo use 2, CubicTo uses 6, Close none
};

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  std::string font = "sans";  // a family name; renderers map "sans" to DejaVu Sans
  double size = 24;           // in stage units
  bool bold = false;
  Color color{0, 0, 0, 255};
  TextAlign align = TextAlign::Left;
  double lineHeight = 1.2;  // multiple of size
};

// One element of a vector drawing.
struct Shape {
  enum class Kind { Path, Text, Image };
  Kind kind = Kind::Path;
  Transform transform;  // applied to the element, inside the picture

  // Path: filled and/or stroked.
  std::vector<PathSegment> path;
  std::optional<Color> fill;
  std::optional<Color> stroke;
  double strokeWidth = 1;
  // A filled rectangle marked to bleed: the rectangle, in the element's own
  // units. Where it reaches an edge of the stage it carries on past that
  // edge to the screen's (stage_painter.h's BleedArea).
  std::optional<Rect> bleed;

  // Text: drawn with its baseline starting at (x, y), aligned by style.align.
  std::string text;
  double x = 0, y = 0;
  TextStyle style;

  // Image: a PNG file beside the movie, drawn into box.
  std::string imageFile;
  Rect box;
};

// A named vector drawing in the movie's picture library.
struct Picture {
  std::string id;
  std::vector<Shape> shapes;
};

// A change of look over a run of frames, linear between its ends (eased if set).
struct Tween {
  int firstFrame = 1, lastFrame = 1;  // absolute frame numbers
  enum class Ease { Linear, In, Out, InOut };
  Ease ease = Ease::Linear;
  struct Key {
    std::optional<double> x, y, scale, rotation /* degrees */, alpha /* 0..1 */;
  };
  Key from, to;
};

enum class ObjectKind { Button, TextField, Clip };

// One object that the artwork places on a run of consecutive frames.
struct Placement {
  std::string name;  // empty for decoration the logic never reaches
  ObjectKind kind = ObjectKind::Clip;
  int firstFrame = 1, lastFrame = 1;  // inclusive
  int depth = 0;                      // higher is drawn above and hit first
  double x = 0, y = 0;                // origin in stage coordinates
  Rect bounds;                        // relative to the origin
  // Clips and buttons: the pictures shown in turn (one per frame; the first is
  // the first picture), and the named pictures the logic may hold the clip on.
  std::vector<std::string> pictures;         // picture ids
  std::map<std::string, std::string> named;  // picture name -> picture id
  // Text fields.
  std::string text;
  TextStyle style;
  // A class with behaviour of its own, run whenever the player makes the object.
  std::string className;
  std::vector<Tween> tweens;
};

struct Section {
  std::string name;
  int firstFrame = 1, lastFrame = 1;  // inclusive
};

struct Label {
  std::string name;
  int frame = 1;
  std::string section;  // the section that holds the frame, empty if none
};

struct SoundAsset {
  std::string name;
  std::string file;       // path relative to the movie file
  double durationMs = 0;  // one pass, as the headless back end plays it
};

// A class the logic makes at run time (iklan3) or that carries behaviour (iklan2).
struct RuntimeClass {
  std::string name;
  std::vector<std::string> pictures;
  Rect bounds;
  // Depth of objects made at run time; unset puts them above every placement.
  std::optional<int> depth;
};

// What fills a screen beyond the stage when the stage is letterboxed into it:
// the scene carried on past the stage's edges, one colour above the horizon
// and another below it, and over them, where it has one, a picture in stage
// units that reaches out past the stage's edges.
struct Backdrop {
  Color above;          // opaque
  Color below;          // opaque
  double horizon = 0;   // a stage y, from 0 to the stage's height
  std::string picture;  // a picture's id; empty for none
  bool operator==(const Backdrop&) const = default;
};

struct Movie {
  std::string source;     // where it was loaded from, for messages
  std::string directory;  // where the files it names (sounds, images) are resolved
  double width = 480, height = 800;
  double frameRate = 24;
  int frameCount = 1;
  Color background{255, 255, 255, 255};
  std::optional<Backdrop> backdrop;  // none: the bars take the background's colour
  double totalBytes = 0;             // the movie's size, for load progress

  std::vector<Section> sections;
  std::vector<Label> labels;
  std::map<std::string, Picture> pictures;
  std::vector<Placement> placements;  // sorted by firstFrame, then depth
  std::vector<SoundAsset> sounds;
  std::vector<RuntimeClass> classes;

  // Lookups; nullptr when absent.
  const Section* sectionAt(int frame) const;
  const Section* findSection(const std::string& name) const;
  const Label* findLabel(const std::string& name, const std::string& section) const;
  // Every label of that name, in the movie's order; names are unique within
  // a section only.
  std::vector<const Label*> labelsNamed(std::string_view name) const;
  const Label* labelAt(int frame) const;
  const SoundAsset* findSound(const std::string& name) const;
  const RuntimeClass* findClass(const std::string& name) const;
  const Picture* findPicture(const std::string& id) const;
  double framePeriodMs() const { return 1000.0 / frameRate; }

  // Per-frame and by-name lookup tables, built by the loader. Code that builds
  // or edits a Movie by hand leaves it null (or resets it); the player then
  // builds its own.
  std::shared_ptr<const MovieIndex> index;
};

}  // namespace kuis
