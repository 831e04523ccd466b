/*
 * Draws a movie frame as an SVG whose chosen text fields stay editable by a page's script. Before
 * drawing, svgShot swaps each such field's text for a one-character marker; LiveTextCanvas passes
 * the drawing on to an SvgCanvas but, on meeting a marker, notes place, style and position in the
 * output instead. liveText then builds glyph definitions and a group for each noted line, and
 * svgShot splices the groups into the canvas's elements where the text would have been painted.
 * Field names, saved texts and noted lines are matched by index, so their order must not change
 * between these steps.
 */
#include "svg_shot.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "platform/render/affine.h"
#include "platform/render/cairo/svg_canvas.h"
#include "platform/render/compositor.h"
#include "platform/render/screen_geometry.h"
#include "platform/render/standin_ad_layer.h"
#include "platform/stage/movie_loader.h"
#include "platform/stage/stage_player.h"

namespace kuis::shot {

namespace {

// The scene past the stage: as far as the bars of a screen go that is this
// many stage widths wider (an ultra-wide monitor needs 2.5 on each side) or
// stage heights taller (a narrow window) than the stage.
constexpr double kMarginWidths = 3;
constexpr double kMarginHeights = 2;

std::string hexColor(Color c) {
  // Room for the hash sign, six digits and the closing null. The color's alpha is left out;
  // liveText writes it as an opacity.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// The code points of UTF-8 text; a byte that starts no sequence counts alone.
std::vector<char32_t> codePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The leading bits tell the length: 110 starts two bytes, 1110 three and 11110 four.
    const int length = byte < 0x80       ? 1
                       : byte >> 5 == 6  ? 2
                       : byte >> 4 == 14 ? 3
                       : byte >> 3 == 30 ? 4
                                         : 1;
    // Keeps only the data bits of the first byte: 0x7f >> 2 is 0x1f for a pair. For the bytes C3
    // A9 that gives 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
    char32_t code = length == 1 ? byte : byte & (0x7f >> length);
    // A sequence cut off by the end of the text is read as far as it goes; i then passes the end
    // and the outer loop stops.
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    }
    out.push_back(code);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The reverse of codePoints: six bits go into each following byte and the rest into the first.
// 0xE9 becomes 0xC0 | 3 and 0x80 | 0x29, the bytes C3 A9.
std::string utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3f));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
  return out;
}

// Stands in a live text field's place while the frame is drawn: a private
// use character, which no text of the movie holds.
std::string sentinel(std::size_t index) {
  return utf8(static_cast<char32_t>(0xE000 + index));
}

// Where the frame drew a live text field's line.
struct LiveLine {
  std::string name;
  Transform ctm;
  double x = 0, y = 0, alpha = 1;
  TextStyle style;
  // A byte offset into the text that elements() returns, taken when the line was met.
  std::size_t insertAt = 0;  // in the SVG's elements
  // Stays false when the frame never draws the field, which svgShot reports as an error.
  bool found = false;
};

// An SvgCanvas that draws everything but the live texts' lines, which it
// notes instead: it follows the transform and alpha as the SVG canvas does.
class LiveTextCanvas final : public Canvas {
 public:
  // Keeps references to both, so the canvas and the lines must outlive it.
  LiveTextCanvas(SvgCanvas& svg, std::vector<LiveLine>& lines) : svg_(svg), lines_(lines) {}

  void save() override {
    saved_.push_back(state_);
    svg_.save();
  }
  void restore() override {
    // A restore without a save leaves the noted state alone, yet is still passed on.
    if (!saved_.empty()) {
      state_ = saved_.back();
      saved_.pop_back();
    }
    svg_.restore();
  }
  void transform(const Transform& t) override {
    // The live group is written with its whole transform, so the steps are gathered here in
    // parallel with the SVG canvas.
    state_.ctm = compose(state_.ctm, t);
    svg_.transform(t);
  }
  void multiplyAlpha(double alpha) override {
    state_.alpha *= alpha;
    svg_.multiplyAlpha(alpha);
  }
  void clipRect(const Rect& rect) override { svg_.clipRect(rect); }
  void fillPath(const std::vector<PathSegment>& path, Color color) override {
    svg_.fillPath(path, color);
  }
  void strokePath(const std::vector<PathSegment>& path, Color color, double width) override {
    svg_.strokePath(path, color, width);
  }
  void fillRect(const Rect& rect, Color color) override { svg_.fillRect(rect, color); }
  void fillText(std::string_view text, double x, double y, const TextStyle& style) override {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      // The whole string must be the marker, which is why svgShot refuses texts of several lines
      // and replaces a field's text completely.
      if (text != sentinel(i)) continue;
      LiveLine& line = lines_[i];
      line.ctm = state_.ctm;
      line.x = x;
      line.y = y;
      line.alpha = state_.alpha;
      line.style = style;
      // Everything already in the elements was painted earlier and must stay beneath the line;
      // whatever is added later goes above it. Noting the length now keeps that order.
      line.insertAt = svg_.elements().size();
      line.found = true;
      return;
    }
    svg_.fillText(text, x, y, style);
  }
  double measureText(std::string_view text, const TextStyle& style) override {
    return svg_.measureText(text, style);
  }
  void drawImage(const std::string& path, const Rect& box) override { svg_.drawImage(path, box); }

 private:
  struct State {
    Transform ctm;
    double alpha = 1;
  };
  SvgCanvas& svg_;
  std::vector<LiveLine>& lines_;
  State state_;
  std::vector<State> saved_;
};

std::string matrix(const Transform& t) {
  // The four factors get more decimals than the two offsets because they multiply coordinates, so
  // their rounding error grows with distance from the origin.
  return "matrix(" + svgNumber(t.a, 5) + ' ' + svgNumber(t.b, 5) + ' ' + svgNumber(t.c, 5) + ' ' +
         svgNumber(t.d, 5) + ' ' + svgNumber(t.e, 3) + ' ' + svgNumber(t.f, 3) + ")";
}

const char* alignName(TextAlign align) {
  switch (align) {
    case TextAlign::Center:
      return "center";
    case TextAlign::Right:
      return "right";
    case TextAlign::Left:
      break;
  }
  return "left";
}

// The glyphs' definitions and the line's group, laid out as a page's script
// lays it out: the advances added up from the line's anchor.
struct LiveText {
  std::string definitions, group;
};

// Makes a path for each character the field may ever show, then a group of references that spells
// the present text. The group's data attributes hold the anchor, alignment and advances, which is
// what a script needs to lay out another text from the same glyphs.
LiveText liveText(const LiveLine& line, const std::string& characters, const std::string& text,
                  const std::string& prefix) {
  // Glyphs are outlined from their left edge at 0, so the x of each reference is simply where the
  // glyph starts. The line's real alignment is applied once, to the line as a whole.
  TextStyle left = line.style;
  left.align = TextAlign::Left;
  // A canvas of its own for measuring, apart from the one that holds the frame.
  SvgCanvas measure;
  LiveText out;
  const std::string id = prefix + line.name;
  std::map<char32_t, double> advances;
  std::string advanceList;
  for (char32_t code : codePoints(characters)) {
    // A character given twice would otherwise produce two paths with the same id.
    if (advances.count(code) != 0) continue;
    const std::string glyph = utf8(code);
    advances[code] = measure.measureText(glyph, left);
    // Entries are code point and advance, parted by spaces: A with an advance of 12.5 is written
    // as 65:12.5.
    advanceList += (advanceList.empty() ? "" : " ") + std::to_string(code) + ':' +
                   svgNumber(advances[code], 3);
    std::vector<PathSegment> outline = SvgCanvas::textOutline(glyph, 0, 0, left);
    // The outline ends where the next glyph would start: a move that draws nothing.
    if (!outline.empty() && outline.back().op == PathSegment::Op::MoveTo) outline.pop_back();
    out.definitions +=
        "<path id=\"" + id + '-' + std::to_string(code) + "\" d=\"" + svgPathData(outline) + "\"/>";
  }
  double width = 0;
  for (char32_t code : codePoints(text)) {
    // Also guards the loop that writes the group: past this point each character of the text has
    // an advance and a path to refer to.
    if (advances.count(code) == 0) {
      throw UsageError("--live-text " + line.name + ": its text \"" + text + "\" has " +
                       utf8(code) + ", which is not among its characters");
    }
    width += advances[code];
  }
  double x = line.x;
  // With the anchor at 100 and advances of 20 and 30, a centered line starts at 75, a
  // right-aligned one at 50 and a left-aligned one at 100.
  if (line.style.align == TextAlign::Center) x -= width / 2;
  if (line.style.align == TextAlign::Right) x -= width;
  // The color's alpha and the alpha gathered while drawing multiply: 51 of 255 under 0.5 gives
  // 0.1. A fully opaque line gets no attribute.
  const double opacity = line.style.color.a / 255.0 * line.alpha;
  out.group = "<g id=\"" + id + "\" transform=\"" + matrix(line.ctm) + "\" fill=\"" +
              hexColor(line.style.color) + "\"" +
              (opacity < 1 ? " fill-opacity=\"" + svgNumber(opacity, 3) + "\"" : std::string()) +
              " data-x=\"" + svgNumber(line.x, 3) + "\" data-y=\"" + svgNumber(line.y, 3) +
              "\" data-align=\"" + alignName(line.style.align) + "\" data-advances=\"" +
              advanceList + "\">";
  for (char32_t code : codePoints(text)) {
    out.group += "<use href=\"#" + id + '-' + std::to_string(code) + "\" x=\"" + svgNumber(x, 3) +
                 "\" y=\"" + svgNumber(line.y, 3) + "\"/>";
    x += advances[code];
  }
  out.group += "</g>";
  return out;
}

// The SVG canvas's own ids (its clip paths) with the prefix put before them.
std::string prefixed(std::string text, const std::string& prefix) {
  if (prefix.empty()) return text;
  for (const char* form : {"id=\"c", "url(#c"}) {
    const std::string from = form;
    // Puts the prefix between the opening and the c: with the prefix p-, url(#c1) becomes
    // url(#p-c1). Ids and references must change alike, hence the two forms.
    const std::string to = from.substr(0, from.size() - 1) + prefix + 'c';
    // The search goes on after the replacement, which may itself contain the form: with the prefix
    // c, the result begins with cc and would be found again without end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
  }
  return text;
}

// Empty text is valid and means no prefix. The characters are cast to unsigned because the
// character tests are undefined for negative values.
bool validId(const std::string& text) {
  if (text.empty()) return true;
  for (char c : text) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  }
  return std::isalpha(static_cast<unsigned char>(text.front())) != 0;
}

}  // namespace

bool wantsSvg(const std::filesystem::path& output) {
  // The comparison is exact, so an ending in capitals is not taken as SVG.
  return output.extension() == ".svg";
}

// Takes the two SVG options with their values out of args and leaves the rest in order for
// parseCommandLine. args is replaced only at the end, both because arg and value refer into it and
// so that a throw leaves it unchanged.
SvgOptions takeSvgOptions(std::vector<std::string>& args) {
  SvgOptions options;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg != "--live-text" && arg != "--id-prefix") {
      rest.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--id-prefix") {
      if (!validId(value)) {
        throw UsageError("--id-prefix wants a letter, then letters, digits, - or _, not " + value);
      }
      options.idPrefix = value;
      continue;
    }
    const std::size_t eq = value.find('=');
    // The name and the characters must both be there. The first equals sign splits, so the
    // characters may include another one.
    if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
      throw UsageError("--live-text wants NAME=CHARACTERS, not " + value);
    }
    options.liveTexts[value.substr(0, eq)] = value.substr(eq + 1);
  }
  args = std::move(rest);
  return options;
}

std::string svgUsageText() {
  return "An OUT ending in .svg is a scalable SVG: its viewBox is the stage, the scene goes\n"
         "on past the stage's edges as any screen's bars show it, and texts are outlines.\n"
         "--live-text NAME=CHARS  (SVG) draw the text field NAME from glyphs of CHARS that\n"
         "                  a page's script can lay out again (repeatable)\n"
         "--id-prefix P     (SVG) put P before every id, for several SVGs in one page\n";
}

// Builds the whole SVG in memory. The frame and its changes are set up as in takeShot, and only
// then are the live fields read, so a text given with --text is the one laid out.
std::string svgShot(const ShotRequest& request, const SvgOptions& options) {
  const std::shared_ptr<const Movie> movie = loadMovie(*request.movie);
  StagePlayer stage(movie);
  const int frame = frameNamed(*movie, request.frame);
  stage.gotoFrame(frame, false);
  for (const auto& name : request.hide) stage.object(name).setVisible(false);
  for (const auto& name : request.show) stage.object(name).setVisible(true);
  for (const auto& [name, text] : request.texts) stage.object(name).setText(text);
  for (const auto& [name, picture] : request.pictures) stage.object(name).showPicture(picture);
  for (const auto& [name, at] : request.positions) stage.object(name).setPosition(at.x, at.y);

  std::vector<LiveLine> lines;
  std::vector<std::string> texts;
  for (const auto& [name, characters] : options.liveTexts) {
    StageObject* field = stage.find(name);
    if (field == nullptr || field->kind() != ObjectKind::TextField) {
      throw UsageError("--live-text " + name + ": no text field of that name on frame " +
                       std::to_string(frame));
    }
    if (field->text().find('\n') != std::string::npos) {
      throw UsageError("--live-text " + name + ": its text is more than one line");
    }
    // The real text is saved before the marker replaces it. lines.size() is still this field's
    // index, so the marker, the text and the line agree.
    texts.push_back(field->text());
    field->setText(sentinel(lines.size()));
    LiveLine line;
    line.name = name;
    lines.push_back(line);
  }

  // The stage at its own size in the middle of a far larger screen.
  const double marginX = std::ceil(movie->width * kMarginWidths);
  const double marginY = std::ceil(movie->height * kMarginHeights);
  // A stage 400 wide gets a margin of 1200 on each side and so a screen 2800 wide.
  const double width = std::ceil(movie->width) + 2 * marginX;
  const double height = std::ceil(movie->height) + 2 * marginY;
  ScreenGeometry screen;
  screen.pixelW = static_cast<int>(width);
  screen.pixelH = static_cast<int>(height);
  screen.box.offsetX = marginX;
  screen.box.offsetY = marginY;
  screen.adArea = Rect{0, 0, width, height};
  AdLayerState ads;
  ads.banner = request.banner;
  ads.bannerUnit = "kuis-shot";
  ads.interstitial = request.interstitial;
  ads.interstitialUnit = "kuis-shot";

  SvgCanvas svg;
  LiveTextCanvas canvas(svg, lines);
  drawWholeFrame(canvas, stage, ads, screen);

  // Only the canvas's own output goes through prefixed. The live texts already carry the prefix,
  // and with one such as ca- their ids would match the form and get it twice.
  std::string definitions = prefixed(svg.definitions(), options.idPrefix);
  std::string body;
  std::size_t from = 0;
  std::vector<std::pair<std::size_t, std::string>> groups;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].found) {
      throw UsageError("--live-text " + lines[i].name + ": the text field is not drawn on frame " +
                       std::to_string(frame) + " (hidden, or empty)");
    }
    // The map was walked in the same order when the lines were made, so its entry i belongs to
    // line i.
    const auto& [name, characters] = *std::next(options.liveTexts.begin(), static_cast<long>(i));
    LiveText live = liveText(lines[i], characters, texts[i], options.idPrefix);
    definitions += live.definitions;
    groups.emplace_back(lines[i].insertAt, std::move(live.group));
  }
  // The lines are in order of name, but the elements are cut from front to back, and an offset
  // smaller than the one before would make the unsigned length below wrap around.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const auto& p, const auto& q) { return p.first < q.first; });
  const std::string& elements = svg.elements();
  for (const auto& [at, group] : groups) {
    // With offsets 40 and 90 this adds bytes 0 to 40, the first group, bytes 40 to 90 and the
    // second group; what follows 90 is added after the loop.
    body += prefixed(elements.substr(from, at - from), options.idPrefix) + group;
    from = at;
  }
  body += prefixed(elements.substr(from), options.idPrefix);

  // The viewBox starts at the margins, so it frames the stage alone. The visible overflow lets the
  // scene drawn in the margins show where the page has room.
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"" + svgNumber(marginX, 2) +
                    ' ' + svgNumber(marginY, 2) + ' ' + svgNumber(movie->width, 2) + ' ' +
                    svgNumber(movie->height, 2) +
                    "\" preserveAspectRatio=\"xMidYMid meet\" overflow=\"visible\">";
  if (!definitions.empty()) out += "<defs>" + definitions + "</defs>";
  return out + body + "</svg>";
}

void takeSvgShot(const ShotRequest& request, const SvgOptions& options) {
  // The SVG is finished before the file is opened, so a failed drawing leaves an existing file as
  // it was.
  const std::string svg = svgShot(request, options);
  std::ofstream file(request.output, std::ios::binary);
  if (file) file << svg;
  // Closing flushes the rest, and its failure stays in the stream's state, as those of opening and
  // writing do. The one test after it covers all three.
  file.close();
  if (!file) {
    // Read before the folder is looked up, since that call may change errno.
    std::string why = std::strerror(errno);
    const std::filesystem::path folder = request.output.parent_path();
    std::error_code ignored;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored)) {
      why += " (there is no folder " + folder.string() + ")";
    }
    throw std::runtime_error("cannot write " + request.output.string() + ": " + why);
  }
}

}  // namespace kuis::shot
