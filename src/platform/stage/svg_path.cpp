/*
 * Turns SVG path text into move, line, cubic and close segments with absolute coordinates, in one
 * pass from left to right. The scanner holds the read position and knows only separators and
 * numbers; the parser holds the current point, the subpath's start and the command in force, and
 * asks for as many numbers as that command takes. Each command emits one segment and then moves
 * the current point, from which the next relative command measures. Bad input ends the parse with
 * a PathDataError, so no partial result is returned.
 */
#include "platform/stage/svg_path.h"

#include <cctype>
#include <cmath>

#include "platform/stage/real_chars.h"

namespace kuis {

namespace {

class PathScanner {
 public:
  explicit PathScanner(std::string_view data) : data_(data) {}

  void skipSeparators() {
    while (pos_ < data_.size() &&
           (std::isspace(static_cast<unsigned char>(data_[pos_])) || data_[pos_] == ',')) {
      ++pos_;
    }
  }
  bool atEnd() {
    skipSeparators();
    return pos_ >= data_.size();
  }
  std::size_t pos() const { return pos_; }
  // Does no bounds check: call it only after atEnd() has returned false, which also leaves the
  // position on a character that is no separator.
  char peek() const { return data_[pos_]; }
  void advance() { ++pos_; }

  bool atNumber() {
    skipSeparators();
    if (pos_ >= data_.size()) return false;
    const char c = data_[pos_];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.';
  }

  // Reads one number in SVG's grammar ("-.5", "1e3"; "1.5.5" is two numbers).
  double number() {
    // Finds the number's end by hand before converting, and moves pos_ only once the value is
    // accepted. A sign ends the number before it, so "10-5" reads as 10 and then -5.
    if (!atNumber()) throw PathDataError(pos_, "expected a number");
    const std::size_t start = pos_;
    std::size_t i = pos_;
    if (data_[i] == '+' || data_[i] == '-') ++i;
    bool digits = false;
    while (i < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i])))
      ++i, digits = true;
    if (i < data_.size() && data_[i] == '.') {
      ++i;
      while (i < data_.size() && std::isdigit(static_cast<unsigned char>(data_[i])))
        ++i, digits = true;
    }
    if (!digits) throw PathDataError(start, "expected a number");
    if (i < data_.size() && (data_[i] == 'e' || data_[i] == 'E')) {
      std::size_t j = i + 1;
      if (j < data_.size() && (data_[j] == '+' || data_[j] == '-')) ++j;
      // The 'e' belongs to the number only if a digit follows, after an optional sign. Otherwise
      // the number ends before it and the 'e' is left to be read as the next command.
      if (j < data_.size() && std::isdigit(static_cast<unsigned char>(data_[j]))) {
        while (j < data_.size() && std::isdigit(static_cast<unsigned char>(data_[j]))) ++j;
        i = j;
      }
    }
    // from_chars rejects a leading '+'.
    const std::size_t from = data_[start] == '+' ? start + 1 : start;
    double value = 0;
    auto result = realFromChars(data_.data() + from, data_.data() + i, value);
    if (result.ec != std::errc() || !std::isfinite(value)) {
      throw PathDataError(start, "number out of range");
    }
    pos_ = i;
    return value;
  }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
};

// The caller must pass no more values than pts holds; the count is not checked here.
PathSegment segment(PathSegment::Op op, std::initializer_list<double> pts) {
  PathSegment s;
  s.op = op;
  std::size_t i = 0;
  for (double v : pts) s.pts[i++] = v;
  return s;
}

}  // namespace

std::vector<PathSegment> parseSvgPath(std::string_view data) {
  using Op = PathSegment::Op;
  std::vector<PathSegment> out;
  PathScanner scan(data);
  double cx = 0, cy = 0;          // current point
  double startX = 0, startY = 0;  // start of the current subpath
  char command = 0;
  bool haveCurrent = false;

  while (!scan.atEnd()) {
    // atEnd() has skipped the separators, so errors point at the command or number itself.
    const std::size_t at = scan.pos();
    if (std::isalpha(static_cast<unsigned char>(scan.peek()))) {
      command = scan.peek();
      scan.advance();
    } else if (command == 0) {
      throw PathDataError(at, "path data must begin with M");
    } else if (command == 'Z' || command == 'z') {
      throw PathDataError(at, "a number after Z");
    }
    // Otherwise the number repeats the last command; after M it means L.

    const bool relative = std::islower(static_cast<unsigned char>(command)) != 0;
    // Still (0, 0) at the start of the path, so a leading 'm' acts like 'M'.
    const double ox = relative ? cx : 0, oy = relative ? cy : 0;
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
    if (upper != 'M' && !haveCurrent) throw PathDataError(at, "path data must begin with M");
    switch (upper) {
      case 'M': {
        // Separate declarators are evaluated in order, so x is read before y; as two arguments of
        // one call the order would not be fixed.
        const double x = ox + scan.number(), y = oy + scan.number();
        out.push_back(segment(Op::MoveTo, {x, y}));
        cx = startX = x;
        cy = startY = y;
        haveCurrent = true;
        command = relative ? 'l' : 'L';
        break;
      }
      case 'L': {
        const double x = ox + scan.number(), y = oy + scan.number();
        out.push_back(segment(Op::LineTo, {x, y}));
        cx = x, cy = y;
        break;
      }
      case 'H': {
        cx = ox + scan.number();
        out.push_back(segment(Op::LineTo, {cx, cy}));
        break;
      }
      case 'V': {
        cy = oy + scan.number();
        out.push_back(segment(Op::LineTo, {cx, cy}));
        break;
      }
      case 'C': {
        double v[6];
        // All three points are measured from the point where the curve starts, so cx and cy must
        // stay unchanged until the loop is done.
        for (int i = 0; i < 6; ++i) v[i] = (i % 2 == 0 ? ox : oy) + scan.number();
        out.push_back(segment(Op::CubicTo, {v[0], v[1], v[2], v[3], v[4], v[5]}));
        cx = v[4], cy = v[5];
        break;
      }
      case 'Q': {
        // From (0, 0) with control point (3, 3) and end (6, 0), the handles come out at (2, 2) and
        // (4, 2).
        const double qx = ox + scan.number(), qy = oy + scan.number();
        const double x = ox + scan.number(), y = oy + scan.number();
        // The cubic with the same curve has its handles 2/3 of the way to the control point.
        out.push_back(
            segment(Op::CubicTo, {cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy),
                                  x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y), x, y}));
        cx = x, cy = y;
        break;
      }
      case 'Z': {
        out.push_back(segment(Op::Close, {}));
        // Drawing may go on after a close without a new M: it starts from the subpath's first
        // point, and startX and startY stay as they are.
        cx = startX, cy = startY;
        break;
      }
      default:
        throw PathDataError(at, std::string("unsupported path command '") + command + "'");
    }
  }
  // Reached with nothing but white space and commas, or no text at all, since every accepted
  // command emits a segment.
  if (out.empty()) throw PathDataError(0, "empty path data");
  return out;
}

}  // namespace kuis
