/*
 * Turns a parsed JSON document into a Movie, checking values as it reads them. A value that breaks
 * a rule ends the read through fail, and the code after such a call relies on it not returning.
 * The parts are read in the order their checks need: the stage gives the frame count that sizes
 * the section table, the sections place the labels, and pictures and classes come before the
 * placements that name them. The section and class maps and the frame table carry what one step
 * learned to the later ones.
 */
#include "platform/stage/movie_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kuis::loading {

namespace {

// Whether a file the movie names stays inside the movie's folder: a relative
// path with no ".." in it. The back ends open it as the folder joined with
// the name, where an absolute path or a climb reaches any file the user may
// read; and since a link in the folder may lead anywhere, a ".." even after
// a subfolder's name is no sure way back. A backslash counts as a separator
// and "%2e" as a dot, as they do in the browser's URLs.
bool staysInsideMovieFolder(std::string_view file) {
  // The name must not be empty, since front is undefined on an empty string.
  if (file.front() == '/' || file.front() == '\\') return false;
  std::size_t start = 0;
  // Each part between separators is tested as a whole, so "a/../b" is refused while "a..b/c"
  // passes. When no separator is left, end is the size, start goes one past it and the loop stops.
  while (start <= file.size()) {
    const std::size_t end = std::min(file.find_first_of("/\\", start), file.size());
    std::string part(file.substr(start, end - start));
    // The search goes on just after the dot put in, so "%2e%2E" becomes ".%2E" and then "..".
    // Decoding is done once: "%252e" stays as it is.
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

}  // namespace

Color MovieReader::color(JsonValue j, const Where& at) const {
  const std::string_view s = string(j, at);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // The size is tested before s[0] is read, so an empty string is refused without being touched.
  const bool shaped = (s.size() == 7 || s.size() == 9) && s[0] == '#';
  bool ok = shaped;
  for (std::size_t i = 1; ok && i < s.size(); ++i) ok = hex(s[i]) >= 0;
  if (!ok) fail(at, "bad colour " + inQuotes(s) + " (expected #rrggbb or #rrggbbaa)");
  // Runs after the digit check, because hex gives -1 for anything else. For "#ff8000", byte(1) is
  // 15 * 16 + 15 = 255, byte(3) is 8 * 16 + 0 = 128 and byte(5) is 0; alpha stays 255 unless there
  // are two more digits.
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint8_t>(hex(s[i]) * 16 + hex(s[i + 1]));
  };
  Color c{byte(1), byte(3), byte(5), 255};
  if (s.size() == 9) c.a = byte(7);
  return c;
}

TextStyle MovieReader::textStyle(JsonValue j, const Where& at) const {
  object(j, at);
  // Keys that the document leaves out keep the defaults of TextStyle.
  TextStyle style;
  if (auto v = optional(j, "font")) style.font = name(*v, at / "font");
  if (auto v = optional(j, "size")) style.size = positive(*v, at / "size");
  if (auto v = optional(j, "bold")) style.bold = boolean(*v, at / "bold");
  if (auto v = optional(j, "color")) style.color = color(*v, at / "color");
  if (auto v = optional(j, "lineHeight")) style.lineHeight = positive(*v, at / "lineHeight");
  if (auto v = optional(j, "align")) {
    style.align = choice<TextAlign>(
        *v, at / "align", "alignment",
        {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
  }
  return style;
}

std::string MovieReader::existingFile(JsonValue j, const Where& at, const char* what) const {
  const std::string file(name(j, at));
  // Interfaces that take C strings would cut the name at the NUL, so the file checked and the file
  // opened could differ.
  if (file.find('\0') != std::string::npos) {
    fail(at, std::string(what) + " file name has a NUL byte");
  }
  if (!staysInsideMovieFolder(file)) {
    fail(at, std::string(what) + " file " + inQuotes(file) +
                 " is not inside the movie's folder (a path from it, without \"..\")");
  }
  // Asked last, so the callback is not consulted about a name that the checks above refuse.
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
  // readSections sizes its frame table by frameCount_, so the limit above also bounds that
  // allocation.
  movie_->frameCount = frameCount_ = count;
  if (auto v = optional(stage, "background")) movie_->background = color(*v, at / "background");
  // Must follow the height, which backdrop compares the horizon with.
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
  // Both ends are allowed: with a height of 800, 0 and 800 pass and 800.5 fails. Written as a
  // negated range so that a NaN, which fails every comparison, would be refused too.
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
  // One slot more than there are frames, so that a frame number is its own subscript and slot 0
  // goes unused. If the document has no sections this is not reached and the table stays as it
  // was, which readLabels allows for.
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
    // The stored i is also the section's position in movie_->sections, because each entry is
    // pushed once, in document order, or ends the read.
    if (!sectionByName_.emplace(sectionName, i).second) {
      fail(nameAt, "section " + inQuotes(s.name) + " defined twice");
    }
    // The sections so far cover disjoint frames, so marking each frame of
    // each section costs at most the timeline's length in all.
    for (int f = s.firstFrame; f <= s.lastFrame; ++f) {
      // After a section 1-10, a section 8-12 finds frame 8 already owned and is refused. The owner
      // is an earlier section, so it is already in movie_->sections when the message looks it up.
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
    // The frame decides which section holds the label. The table is empty when the document has no
    // sections, and must not be subscripted then.
    if (!sectionOfFrame_.empty() && sectionOfFrame_[static_cast<std::size_t>(l.frame)] >= 0) {
      holder = &movie_->sections[static_cast<std::size_t>(
          sectionOfFrame_[static_cast<std::size_t>(l.frame)])];
    }
    // A written section is a cross-check and does not move the label. With sections A on 1-10 and
    // B on 11-20, a label on frame 5 that claims B is refused, as is one that names a section
    // while its frame lies in none. Comparing addresses is enough, since both pointers lead into
    // movie_->sections.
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
    // Keyed by the pair, a name may stand once in each section and once outside them all. On a
    // clash the iterator points at the earlier entry, which gives the message its position.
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
    // The set keeps soundName and not s.name, because s is moved into the list below and a view of
    // its text might not survive that.
    if (!names.insert(soundName).second) {
      fail(nameAt, "sound " + inQuotes(s.name) + " defined twice");
    }
    s.file = existingFile(required(j[i], at, "file"), at / "file", "sound");
    s.durationMs =
        within(required(j[i], at, "durationMs"), at / "durationMs", kMinSoundMs, kMaxSoundMs);
    movie_->sounds.push_back(std::move(s));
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
    // Recorded for readPlacement too, which refuses a placement whose class is not in this map.
    if (!classByName_.emplace(className, i).second) {
      fail(nameAt, "class " + inQuotes(c.name) + " defined twice");
    }
    const Where picturesAt = at / "pictures";
    // The key is required but the array may be empty, for a class without pictures.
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
  // Goes through the members that are there instead of asking for the known ones, so a misspelt
  // key is an error and not silently ignored. A property that is not written stays unset in the
  // key.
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

// The owner's frames must be read before this is called, since the tween is held to them.
Tween MovieReader::readTween(JsonValue j, const Where& path, const Placement& owner) const {
  object(j, path);
  Tween t;
  const Where framesAt = path / "frames";
  std::tie(t.firstFrame, t.lastFrame) = frames(required(j, path, "frames"), framesAt);
  // Both ends are inclusive: in a placement on 10-20, a tween on 10-20 passes and one on 9-15
  // fails.
  if (t.firstFrame < owner.firstFrame || t.lastFrame > owner.lastFrame) {
    fail(framesAt, "tween " + frameRange(t.firstFrame, t.lastFrame) +
                       " lies outside the placement's run (" +
                       frameRange(owner.firstFrame, owner.lastFrame) + ")");
  }
  if (auto v = optional(j, "ease")) {
    t.ease = choice<Tween::Ease>(*v, path / "ease", "ease",
                                 {{"linear", Tween::Ease::Linear},
                                  {"in", Tween::Ease::In},
                                  {"out", Tween::Ease::Out},
                                  {"inout", Tween::Ease::InOut}});
  }
  if (auto v = optional(j, "from")) t.from = readTweenKey(*v, path / "from");
  if (auto v = optional(j, "to")) t.to = readTweenKey(*v, path / "to");
  return t;
}

void MovieReader::readPlacement(JsonValue j, const Where& path, Placement& p) {
  object(j, path);
  // An absent or empty name leaves the placement anonymous, and readPlacements then skips it in
  // the overlap check.
  if (auto v = optional(j, "name")) p.name = string(*v, path / "name");
  p.kind = choice<ObjectKind>(required(j, path, "kind"), path / "kind", "kind",
                              {{"button", ObjectKind::Button},
                               {"text", ObjectKind::TextField},
                               {"clip", ObjectKind::Clip}});
  // Has to come before the tweens below, which are checked against these frames.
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
      // The hint at the end fits the sorted order, so each insertion takes constant time without a
      // search.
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
    // Stable, so tweens that begin on the same frame keep the order of the document.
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
    // Filled in place, because byName keeps a view of the name. A short string may hold its
    // characters inside the object itself, so a placement read elsewhere and moved in afterwards
    // would leave such a view dangling.
    readPlacement(j[i], at, placements.back());
    if (p.name.empty()) continue;
    std::map<int, std::size_t>& runs = byName[p.name];
    // Runs written in frame order, as the artwork tool writes them, go on the
    // end at once; others find the first run that does not end before them.
    if (runs.empty() || std::prev(runs.end())->first < p.firstFrame) {
      runs.emplace_hint(runs.end(), p.lastFrame, i);
      continue;
    }
    // This finds a run, because the last one ends on or after p.firstFrame or the branch above
    // would have been taken. With runs 1-5 and 11-20 stored, a new 7-9 finds 11-20 and fits before
    // it, while 4-8 finds 1-5 and overlaps.
    const auto next = runs.lower_bound(p.firstFrame);
    const Placement& o = placements[next->second];
    // Testing this one run is enough: those before it end before p begins, and those after it
    // begin later still.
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
  // Summed as long long, as many long runs together could pass the range of int. The index stores
  // one int for each covered frame, so the limit below bounds the size of that list.
  for (const Placement& p : placements) covered += p.lastFrame - p.firstFrame + 1;
  if (covered > kMaxCoveredFrames) {
    fail(path, "runs cover more than " + std::to_string(kMaxCoveredFrames) + " frames in all");
  }
  auto earlier = [](const Placement& a, const Placement& b) {
    return a.firstFrame != b.firstFrame ? a.firstFrame < b.firstFrame : a.depth < b.depth;
  };
  // The artwork tool writes them in order; sorting would only move them about.
  if (!std::is_sorted(placements.begin(), placements.end(), earlier)) {
    // Depth decides between runs that begin together: frame 1 depth 5, frame 1 depth 2 and frame 3
    // depth 0 come out as depths 2, 5, 0. Full ties keep the document's order.
    std::stable_sort(placements.begin(), placements.end(), earlier);
  }
  movie_->placements = std::move(placements);
}

std::shared_ptr<Movie> MovieReader::read(JsonValue root) {
  // The movie is new for each call, but the section and class maps are not emptied, so a reader
  // serves for one document. parseMovie makes a new reader each time.
  movie_ = std::make_shared<Movie>();
  movie_->source = source_;
  movie_->directory = directory_;
  object(root, root_);
  // Checked before anything else, so JSON of some other kind is refused for its format and not for
  // a missing stage.
  const JsonValue format = required(root, root_, "format");
  if (!format.isString() || format.asString() != "kuis-movie") {
    fail(root_ / "format", "expected \"kuis-movie\"");
  }
  const JsonValue version = required(root, root_, "version");
  // The type is tested first, so that the value is read as a number only when it is an integer.
  if (!version.isInteger() || version.asLongLong() != 1) {
    fail(root_ / "version", "unsupported version (expected 1)");
  }
  readStage(required(root, root_, "stage"), root_ / "stage");
  // The parts from here on may be left out, which leaves their lists in the movie empty.
  if (auto v = optional(root, "sections")) readSections(*v, root_ / "sections");
  if (auto v = optional(root, "labels")) readLabels(*v, root_ / "labels");
  if (auto v = optional(root, "sounds")) readSounds(*v, root_ / "sounds");
  if (auto v = optional(root, "pictures")) readPictures(*v, picturesAt_);
  // The check that backdrop put off, as the stage is read before the pictures. It stands outside
  // the condition above, so a backdrop that names a picture is also checked when the document has
  // no pictures at all.
  if (movie_->backdrop && !movie_->backdrop->picture.empty() &&
      !findPicture(movie_->backdrop->picture)) {
    fail(root_ / "stage" / "backdrop" / "picture",
         "unknown picture " + inQuotes(movie_->backdrop->picture));
  }
  if (auto v = optional(root, "classes")) readClasses(*v, root_ / "classes");
  if (auto v = optional(root, "placements")) readPlacements(*v, root_ / "placements");
  // totalBytes and the index are still unset here; parseMovie fills them in before it hands the
  // movie out as const.
  return movie_;
}

}  // namespace kuis::loading
