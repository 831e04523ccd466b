// The screen contract check: every frame, section, label, named object,
// named picture, sound and class the game logic relies on, the room that text
// fields need, and whether each question can be played with a finger.
#include "sim/contract_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/stage/movie.h"
#include "platform/stage/movie_loader.h"
#include "platform/stage/tween.h"
#include "sim/path_finder.h"

namespace kuis::sim {
namespace {

// These numbers depend on each other: 81 questions of 15 frames make 1215 frames, from 81 to 1295.
// A change to one of them also needs a change in the two block functions below.
constexpr int kQuestionCount = 81;
constexpr int kMenuFrame = 76;
constexpr int kLoadingFrame = 1;
constexpr int kQuizFirstFrame = 81;
constexpr int kQuizLastFrame = 1295;

// Shown over the game-over panel when they apply, hidden in play.
constexpr const char* kOverlayNotes[] = {"mc_salah", "mc_waktuhabis", "mc_rekorbaru"};

// Question 1 begins on frame 66 + 15 = 81 and question 81 on 66 + 1215 = 1281.
int blockFirstFrame(int question) {
  return 66 + 15 * question;
}
// Question 1 ends on frame 95, just before question 2 begins on 96, and question 81 ends on 1295.
int blockLastFrame(int question) {
  return 80 + 15 * question;
}

// Advance widths of DejaVu Sans (the renderers' "sans"), in thousandths of the
// font size, for the printable ASCII characters from the space on.
constexpr std::uint16_t kSansAdvance[95] = {
    318, 401, 460, 838, 636, 950, 780, 275, 390, 390, 500, 838, 318, 361,  318, 337, 636, 636, 636,
    636, 636, 636, 636, 636, 636, 636, 337, 337, 838, 838, 838, 531, 1000, 684, 686, 698, 770, 632,
    575, 775, 752, 295, 295, 656, 557, 863, 748, 787, 603, 787, 695, 635,  611, 732, 684, 989, 685,
    611, 685, 390, 337, 390, 838, 500, 500, 613, 635, 550, 635, 615, 352,  635, 634, 278, 278, 579,
    278, 974, 634, 612, 635, 635, 411, 521, 392, 634, 592, 818, 592, 592,  525, 636, 337, 636, 838};
// Laid out like the table above: the width of a character is at its code minus 32.
constexpr std::uint16_t kSansBoldAdvance[95] = {
    348,  456, 521, 838, 696, 1002, 872, 306,  457, 457, 523, 838, 380, 415,  380, 365,
    696,  696, 696, 696, 696, 696,  696, 696,  696, 696, 400, 400, 838, 838,  838, 580,
    1000, 774, 762, 734, 830, 683,  683, 821,  837, 372, 372, 775, 637, 995,  837, 850,
    733,  850, 770, 720, 682, 812,  774, 1103, 771, 724, 725, 457, 365, 457,  838, 500,
    500,  675, 716, 593, 716, 678,  435, 716,  712, 343, 343, 665, 343, 1042, 712, 687,
    716,  716, 493, 595, 478, 712,  652, 924,  645, 652, 582, 712, 365, 712,  838};
// Letters beyond ASCII (accented Latin mostly) are taken as wide as a digit.
constexpr double kOtherAdvance = 0.64, kOtherBoldAdvance = 0.70;

// In the units of the style's size, which are compared directly with a placement's bounds.
struct TextExtent {
  double width = 0, height = 0;
};

// The room a text needs in a field of the given style: its widest line by the
// font's advances (kerning ignored), and its lines at the style's line height.
TextExtent measureText(const std::string& text, const TextStyle& style) {
  const std::uint16_t* advance = style.bold ? kSansBoldAdvance : kSansAdvance;
  const double other = style.bold ? kOtherBoldAdvance : kOtherAdvance;
  // Widths are summed as fractions of the font size and scaled once at the end. The line count
  // starts at 1, so an empty text still needs the height of one line.
  double widest = 0, line = 0;
  int lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++lines;
      // Just the running line starts over; widest keeps the longest line so far.
      line = 0;
    } else if (byte >= 32 && byte < 127) {
      line += advance[byte - 32] / 1000.0;
    } else if ((byte & 0xC0) != 0x80 && byte >= 0x80) {
      line += other;  // the lead byte of a UTF-8 sequence; continuation bytes add nothing
    }
    widest = std::max(widest, line);
  }
  // For example, "999999" in the regular face at size 20 needs 6 x 0.636 x 20 = 76.32 units of
  // width and one line of height.
  return {widest * style.size, lines * style.size * style.lineHeight};
}

// Whole values are printed without a decimal part and others with one digit after the point: 12
// gives "12" and 12.34 gives "12.3".
std::string number(double value) {
  std::ostringstream s;
  if (value == std::floor(value)) {
    s << static_cast<long long>(value);
  } else {
    s.precision(1);
    s << std::fixed << value;
  }
  return s.str();
}

// Escaping line breaks keeps a breach on one line of the output even when the quoted text has
// several.
std::string quoted(const std::string& text) {
  std::string q = "\"";
  for (char ch : text) {
    if (ch == '"' || ch == '\\') {
      q += '\\';
      q += ch;
    } else if (ch == '\n') {
      q += "\\n";
    } else {
      q += ch;
    }
  }
  return q + '"';
}

const char* kindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::Button:
      return "a button";
    case ObjectKind::TextField:
      return "a text field";
    case ObjectKind::Clip:
      return "a clip";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new kind is added.
  return "an object";
}

// Both ends belong to the span, so an object on frames 81-95 is still there on 95.
bool covers(const Placement& p, int frame) {
  return p.firstFrame <= frame && frame <= p.lastFrame;
}

// Lists the first three spans and then "...", so that an object placed once per question does not
// fill the message.
std::string runs(const std::vector<const Placement*>& placements) {
  std::string list;
  for (std::size_t i = 0; i < placements.size() && i < 3; ++i) {
    if (i) list += ", ";
    list +=
        std::to_string(placements[i]->firstFrame) + "-" + std::to_string(placements[i]->lastFrame);
  }
  if (placements.size() > 3) list += ", ...";
  return list;
}

// "frame 76" or "frames 81-1295".
std::string frameSpan(int first, int last) {
  return first == last ? "frame " + std::to_string(first)
                       : "frames " + std::to_string(first) + "-" + std::to_string(last);
}

// The object's bounding box relative to its origin on frame, scaled as its
// tweens scale it (as the player's overlap and touch tests do).
Rect localBoxOn(const Placement& p, int frame) {
  const double scale = tweenedLook(p, frame).scale;
  return {p.bounds.x * scale, p.bounds.y * scale, p.bounds.w * scale, p.bounds.h * scale};
}

// The object's bounding box on the stage on frame, its tweens applied.
Rect boxOn(const Placement& p, int frame) {
  const Look look = tweenedLook(p, frame);
  const Rect local = localBoxOn(p, frame);
  // The local box is scaled already, so just the tweened position is added here.
  return {look.x + local.x, look.y + local.y, local.w, local.h};
}

// Adds the margin on all four sides: a 10 x 10 box grown by 2 becomes 14 x 14. Testing against a
// grown box tells whether two things come closer than the margin.
Rect grown(const Rect& r, double by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

// Runs the checks over one movie, printing and counting breaches and gathering the summary along
// the way. It keeps pointers into the movie's placements, so the movie must outlive it and stay
// unchanged. An instance is meant for one call of run(), as the counters are not reset.
class Checker {
 public:
  Checker(const Movie& movie, std::ostream& out) : movie_(movie), out_(out) {
    // One name may have many placements, for example one per question; they are kept in the
    // movie's order. Unnamed ones are left out, as no lookup could ask for them.
    for (const Placement& p : movie.placements) {
      if (!p.name.empty()) byName_[p.name].push_back(&p);
    }
  }

  // checkObjects must come before checkPlayability, because it finds the ball that the latter
  // works with. The sizes of the name sets are read at the end, when the checks have filled them.
  int run() {
    checkTimeline();
    checkLabels();
    checkObjects();
    checkAssets();
    checkPlayability();
    checkTexts();
    summary_.frames = movie_.frameCount;
    summary_.namedObjects = static_cast<int>(objectNames_.size());
    summary_.namedPictures = static_cast<int>(pictureNames_.size());
    return breaches_;
  }
  // Complete only after run() has returned.
  const ContractSummary& summary() const { return summary_; }

 private:
  void breach(const std::string& line) {
    out_ << line << '\n';
    ++breaches_;
  }

  // Reports a breach about one placement once, however many frames share it.
  void breachOnce(const Placement* p, const std::string& line) {
    // The text is part of the key, so two different faults of one object are both reported. This
    // works because callers name the object's first frame and not the frame being checked;
    // otherwise an object shared by 81 questions would give 81 different lines.
    if (reported_.insert({p, line}).second) breach(line);
  }

  // An unknown name gives a shared empty list, so callers can loop over the result without a null
  // test.
  const std::vector<const Placement*>& named(const std::string& name) const {
    static const std::vector<const Placement*> none;
    const auto it = byName_.find(name);
    return it == byName_.end() ? none : it->second;
  }

  // If several placements of the name cover the frame, the first in the movie's order is taken.
  const Placement* placementOn(const std::string& name, int frame) const {
    for (const Placement* p : named(name)) {
      if (covers(*p, frame)) return p;
    }
    return nullptr;
  }

  // A section written on the label itself wins over the one that spans its frame. The result is
  // empty when there is neither.
  std::string sectionOf(const Label& label) const {
    if (!label.section.empty()) return label.section;
    const Section* s = movie_.sectionAt(label.frame);
    return s ? s->name : std::string();
  }

  // The named object on frame, of kind; a missing object or a wrong kind is a
  // breach. Returns the object when it is there, whatever its kind.
  const Placement* expectOn(const std::string& name, ObjectKind kind, int frame) {
    // Recorded before the lookup, so the summary counts the names that were asked for, including
    // missing ones.
    objectNames_.insert(name);
    const Placement* p = placementOn(name, frame);
    if (!p) {
      // Telling where the name does occur helps to see whether an object is absent altogether or
      // just on the wrong frames.
      const auto& elsewhere = named(name);
      breach("frame " + std::to_string(frame) + ": " + name + ": missing" +
             (elsewhere.empty() ? std::string() : " (placed on frames " + runs(elsewhere) + ")"));
      return nullptr;
    }
    if (p->kind != kind) {
      breachOnce(p, "frame " + std::to_string(p->firstFrame) + ": " + name + ": is " +
                        kindName(p->kind) + ", expected " + kindName(kind));
    }
    return p;
  }

  void expectPicture(const Placement* p, const std::string& pictureName) {
    pictureNames_.insert(pictureName);
    // A null placement passes in silence because expectOn has reported the missing object already.
    if (!p || p->named.count(pictureName)) return;
    breachOnce(p, "frame " + std::to_string(p->firstFrame) + ": " + p->name +
                      ": no picture named " + quoted(pictureName));
  }

  void checkTimeline() {
    // A longer movie passes, since frames after the quiz do not matter to this check.
    if (movie_.frameCount < kQuizLastFrame) {
      breach("movie: " + std::to_string(movie_.frameCount) + " frames, needs at least " +
             std::to_string(kQuizLastFrame));
    }
    // A section may be larger than the span, but it has to contain all of it. A menu section on
    // frames 70-80 passes, for example, because it holds frame 76.
    auto expectSection = [&](const std::string& name, int first, int last) {
      const Section* s = movie_.findSection(name);
      const std::string span = frameSpan(first, last);
      if (!s) {
        breach("section " + quoted(name) + ": missing (must hold " + span + ")");
      } else if (s->firstFrame > first || s->lastFrame < last) {
        breach("section " + quoted(name) + ": frames " + std::to_string(s->firstFrame) + "-" +
               std::to_string(s->lastFrame) + " do not hold " + span);
      }
    };
    expectSection("menu", kMenuFrame, kMenuFrame);
    expectSection("kuis", kQuizFirstFrame, kQuizLastFrame);
  }

  // The label of that name in section, or another of that name when the
  // section has none; nullptr when no label has the name.
  const Label* findLabel(const std::string& name, const std::string& section) const {
    // Remembers the first label of that name outside the section, so that expectLabel can say
    // where it is and need not call it missing.
    const Label* any = nullptr;
    for (const Label& l : movie_.labels) {
      if (l.name != name) continue;
      if (sectionOf(l) == section) return &l;
      if (!any) any = &l;
    }
    return any;
  }

  // Checks that a label lies in section on a frame in first..last.
  void expectLabel(const std::string& name, const std::string& section, int first, int last,
                   const std::string& place) {
    // Counts the labels looked for, whether they are found or not.
    ++summary_.labels;
    const Label* l = findLabel(name, section);
    const std::string span = frameSpan(first, last);
    if (!l) {
      breach(place + ": label " + quoted(name) + ": missing (expected on " + span + ")");
      return;
    }
    const std::string where = "frame " + std::to_string(l->frame) + ": label " + quoted(name);
    // Section and frame are tested separately, so one misplaced label can give two breaches.
    if (sectionOf(*l) != section) {
      const std::string in =
          sectionOf(*l).empty() ? "in no section" : "in section " + quoted(sectionOf(*l));
      breach(where + ": " + in + ", expected section " + quoted(section));
    }
    if (l->frame < first || l->frame > last) breach(where + ": expected on " + span);
  }

  // Each question needs two labels: "1a" exactly on frame 81, and "j1a" on one of the frames
  // 82-94, strictly inside the block. With the menu's label that makes 1 + 2 x 81 = 163 labels
  // looked for.
  void checkLabels() {
    expectLabel("depan", "menu", kMenuFrame, kMenuFrame, "frame 76");
    for (int n = 1; n <= kQuestionCount; ++n) {
      const std::string label = std::to_string(n) + "a";
      const int first = blockFirstFrame(n), last = blockLastFrame(n);
      expectLabel(label, "kuis", first, first, "frame " + std::to_string(first));
      expectLabel("j" + label, "kuis", first + 1, last - 1, "question " + std::to_string(n));
    }
  }

  // A named object that must be one object over the whole quiz section.
  const Placement* expectThroughout(const std::string& name, ObjectKind kind) {
    // The placement found on the first quiz frame must itself last to the end. Two placements that
    // join without a gap do not pass, although the name is then on every frame, because they are
    // two objects and not one.
    const Placement* p = expectOn(name, kind, kQuizFirstFrame);
    if (!p) return nullptr;
    // A first frame from 77 to 81 is accepted. An object that already exists on the menu frame
    // would live on from there into the quiz.
    if (p->firstFrame <= kMenuFrame) {
      breach("frame " + std::to_string(p->firstFrame) + ": " + name + ": placed on frames " +
             std::to_string(p->firstFrame) + "-" + std::to_string(p->lastFrame) +
             ", must begin after the menu frame 76 so that every game makes it afresh");
    }
    if (p->lastFrame < kQuizLastFrame) {
      breach("frame " + std::to_string(p->lastFrame + 1) + ": " + name + ": the object on frames " +
             std::to_string(p->firstFrame) + "-" + std::to_string(p->lastFrame) +
             " ends; expected one object over frames 81-1295");
    }
    return p;
  }

  void checkObjects() {
    expectOn("loader_txt", ObjectKind::TextField, kLoadingFrame);
    expectOn("btn_play", ObjectKind::Button, kMenuFrame);
    expectOn("btn_keluar", ObjectKind::Button, kMenuFrame);
    // The sound button: one object from the menu through the whole quiz, so
    // that its picture carries the player's choice along.
    if (const Placement* sound = expectOn("btn_suara", ObjectKind::Button, kMenuFrame)) {
      expectPicture(sound, "on");
      expectPicture(sound, "off");
      // Looked up on the menu frame and required to last to frame 1295, unlike the other
      // long-lived objects, which must begin after the menu.
      if (sound->lastFrame < kQuizLastFrame) {
        breach("frame " + std::to_string(sound->lastFrame + 1) +
               ": btn_suara: the object on frames " + std::to_string(sound->firstFrame) + "-" +
               std::to_string(sound->lastFrame) + " ends; expected one object over frames 76-1295");
      }
    }

    // Kept for checkPlayability, which does nothing when the ball is missing. expectPicture
    // accepts the null as well.
    ball_ = expectThroughout("bola", ObjectKind::Clip);
    expectPicture(ball_, "satu");
    expectPicture(ball_, "dua");
    expectThroughout("text_skor", ObjectKind::TextField);
    expectThroughout("mc_gameover", ObjectKind::Clip);
    expectThroughout("mc_skorakhir", ObjectKind::TextField);
    expectThroughout("mc_best", ObjectKind::TextField);
    expectThroughout("btn_menuakhir", ObjectKind::Button);
    // What the overlay says besides: why the game ended, and a new best.
    for (const char* note : kOverlayNotes) expectThroughout(note, ObjectKind::Clip);

    // These objects are looked up on the first frame of each question's block, where the question
    // opens.
    for (int n = 1; n <= kQuestionCount; ++n) {
      const int frame = blockFirstFrame(n);
      const std::string label = std::to_string(n) + "a";
      expectOn("kotak1", ObjectKind::Clip, frame);
      expectOn("kotak2", ObjectKind::Clip, frame);
      const Placement* yes = expectOn("mc_yes", ObjectKind::Clip, frame);
      const Placement* no = expectOn("mc_no", ObjectKind::Clip, frame);
      expectPicture(yes, "yes");
      expectPicture(no, "no");
      expectOn("btn_menu" + label, ObjectKind::Button, frame);
      expectOn("text_waktutimer" + label, ObjectKind::TextField, frame);

      // The target the ball hits must still be the same object at the
      // transition label, where its hit picture shows on.
      const Label* transition = findLabel("j" + label, "kuis");
      // A missing label or one outside the block was reported by checkLabels, and there is no
      // useful frame to compare with then.
      if (!transition || transition->frame <= frame || transition->frame >= blockLastFrame(n)) {
        continue;
      }
      for (const Placement* target : {yes, no}) {
        // With "j1a" on frame 90, for example, a target placed on frames 81-89 is a breach and one
        // placed on 81-90 is not.
        if (target && target->lastFrame < transition->frame) {
          breach("frame " + std::to_string(frame) + ": " + target->name +
                 ": the object ends on frame " + std::to_string(target->lastFrame) +
                 ", before the transition label " + quoted("j" + label) + " on frame " +
                 std::to_string(transition->frame));
        }
      }
    }
  }

  void checkAssets() {
    // The counters go up for every sound and class asked for, so they do not tell how many were
    // found.
    for (const char* sound : {"natural", "suarapilih", "tring"}) {
      ++summary_.sounds;
      if (!movie_.findSound(sound)) breach("sound " + quoted(sound) + ": missing");
    }
    for (const char* cls : {"iklan2", "iklan3"}) {
      ++summary_.classes;
      if (!movie_.findClass(cls)) breach("class " + quoted(cls) + ": missing");
    }
    // Being defined is enough for iklan3, but iklan2 must also be placed somewhere on the
    // timeline.
    bool bannerPlaced = false;
    for (const Placement& p : movie_.placements) bannerPlaced |= p.className == "iklan2";
    if (!bannerPlaced)
      breach("class \"iklan2\": placed on no frame (the banner belongs somewhere)");
  }

  // For each question, tests that a touch at the ball's start reaches the ball, and then searches
  // for a way to both targets. The ball's box on frame 81 stands for its start in all the
  // questions.
  void checkPlayability() {
    if (!ball_) return;
    const Rect stage{0, 0, movie_.width, movie_.height};
    const Rect startBox = boxOn(*ball_, kQuizFirstFrame);
    // Relative to the ball's origin, because the path search moves the origin and needs to know
    // how far the box reaches around it.
    const Rect ballBounds = localBoxOn(*ball_, kQuizFirstFrame);
    // A finger takes the ball at the middle of its box, and the press moves
    // the ball's origin there: the drag starts from that point.
    const Point press{startBox.x + startBox.w / 2, startBox.y + startBox.h / 2};
    // When this is false, the tests of depth and overlap still run for each question, but the path
    // searches are skipped.
    const bool ballOnStage = startBox.x >= 0 && startBox.y >= 0 &&
                             startBox.x + startBox.w <= stage.w &&
                             startBox.y + startBox.h <= stage.h;
    if (!ballOnStage) {
      breach("frame 81: bola: its box at the start (" + number(startBox.x) + ", " +
             number(startBox.y) + ", " + number(startBox.w) + " x " + number(startBox.h) +
             ") is not inside the stage");
    }
    // These objects may lie over the ball without being reported as covering it.
    std::set<std::string> overlay{"mc_gameover", "mc_skorakhir", "mc_best", "btn_menuakhir"};
    overlay.insert(std::begin(kOverlayNotes), std::end(kOverlayNotes));

    for (int n = 1; n <= kQuestionCount; ++n) {
      const int frame = blockFirstFrame(n);
      const std::string question = "question " + std::to_string(n) + ": ";
      struct Thing {
        const char* name;
        const Placement* p;
        Rect box;
        // Stays true until the ball's start is found to touch this thing or to be too close to it.
        bool startClear = true;
      };
      // The order matters below: 0 and 1 are the obstacles, 2 and 3 the targets.
      Thing things[4] = {{"kotak1", placementOn("kotak1", frame), {}},
                         {"kotak2", placementOn("kotak2", frame), {}},
                         {"mc_yes", placementOn("mc_yes", frame), {}},
                         {"mc_no", placementOn("mc_no", frame), {}}};
      bool complete = true;
      for (Thing& t : things) {
        // The absence was reported by checkObjects. The remaining things are still tested, but
        // without all four there is no path search.
        if (!t.p) {
          complete = false;
          continue;
        }
        t.box = boxOn(*t.p, frame);
        // Equal depth is a breach too: the ball has to be strictly above.
        if (t.p->depth >= ball_->depth) {
          breach(question + "bola (depth " + std::to_string(ball_->depth) + ") is not above " +
                 t.name + " (depth " + std::to_string(t.p->depth) + "): touches would go to it");
        }
        // Overlap is tested before closeness, so a thing gets one of the two messages and not
        // both. Either one rules out a start near it.
        if (t.box.intersects(startBox)) {
          breach(question + "the ball's start overlaps " + t.name);
          t.startClear = false;
        } else if (t.box.intersects(grown(startBox, kBallClearance))) {
          breach(question + "the ball's start is within " + number(kBallClearance) + " units of " +
                 t.name);
          t.startClear = false;
        }
      }
      for (const Placement& p : movie_.placements) {
        // Unnamed decoration takes no touches; the overlay is hidden in play.
        if (&p == ball_ || p.name.empty() || !covers(p, frame) || p.depth < ball_->depth ||
            overlay.count(p.name)) {
          continue;
        }
        // Just the middle of the ball's box is tested, since that is where the finger is taken to
        // press. An object that covers no more than a corner of the ball passes.
        if (boxOn(p, frame).contains(press.x, press.y)) {
          breach(question + p.name + " (depth " + std::to_string(p.depth) +
                 ") covers the ball's start above bola (depth " + std::to_string(ball_->depth) +
                 "): touches would go to it");
        }
      }
      if (!complete || !ballOnStage) continue;

      for (int target = 2; target < 4; ++target) {
        const Thing& t = things[target];
        // 5 - target swaps the two targets: 2 gives 3 and 3 gives 2. The other target is treated
        // as an obstacle, so a way to one must not lead through the other.
        const Thing& other = things[5 - target];
        const Thing* blocks[3] = {&things[0], &things[1], &other};
        const Point centre{t.box.x + t.box.w / 2, t.box.y + t.box.h / 2};
        bool centreClear = true;
        for (int o = 0; o < 2; ++o) {
          // Reported by itself, as it says more than a failed search would, and the search is then
          // left out.
          if (things[o].box.contains(centre.x, centre.y)) {
            breach(question + t.name + "'s centre lies on " + things[o].name);
            centreClear = false;
          }
        }
        // The target's own startClear is not asked for, because the target is not among the
        // obstacles of its own search.
        if (!centreClear || !things[0].startClear || !things[1].startClear || !other.startClear) {
          continue;  // already reported, and no path could start
        }
        BallPathQuery q;
        q.stage = stage;
        q.ballBounds = ballBounds;
        q.start = press;
        // The goal is where the ball's origin must come to rest, so the target's centre is meant
        // and not its nearest edge.
        q.goal = centre;
        q.obstacles = {things[0].box, things[1].box, other.box};
        q.clearance = kBallClearance;
        if (findBallPath(q)) {
          ++summary_.ballPaths;
          continue;
        }
        // Say why when the trouble is at the goal itself.
        const Rect atGoal{centre.x + ballBounds.x, centre.y + ballBounds.y, ballBounds.w,
                          ballBounds.h};
        std::string why;
        for (const Thing* block : blocks) {
          if (block->box.intersects(grown(atGoal, kBallClearance))) {
            // Both tests of why see the text before it grows. The first thing found therefore
            // opens the phrase and names the clearance, and later ones are added after a comma, as
            // in "... units of kotak1, kotak2".
            why += std::string(why.empty() ? " (the ball at its centre comes within " : ", ") +
                   (why.empty() ? number(kBallClearance) + " units of " : "") + block->name;
          }
        }
        if (!why.empty()) why += ")";
        // Leaving the stage is considered only when nothing stands too close. If neither applies,
        // the breach gets no reason: the way is blocked somewhere before the goal.
        if (why.empty() && (atGoal.x < 0 || atGoal.y < 0 || atGoal.x + atGoal.w > stage.w ||
                            atGoal.y + atGoal.h > stage.h)) {
          why = " (the ball at its centre would leave the stage)";
        }
        breach(question + t.name + " unreachable from the ball's start" + why);
      }
    }
  }

  void expectFits(const Placement& p, const std::string& text, const TextStyle& style) {
    const TextExtent need = measureText(text, style);
    // A text that fills the box exactly still fits.
    if (need.width <= p.bounds.w && need.height <= p.bounds.h) return;
    const std::string who =
        p.name.empty() ? "text field at " + number(p.x) + "," + number(p.y) : p.name;
    breach("frame " + std::to_string(p.firstFrame) + ": " + who + ": text " + quoted(text) +
           " overflows its box (needs " + number(std::ceil(need.width)) + " x " +
           number(std::ceil(need.height)) + ", has " + number(p.bounds.w) + " x " +
           number(p.bounds.h) + ")");
  }

  void checkTexts() {
    // The widest texts the logic writes into its fields.
    const std::string widestScore = "999999";
    // Fields listed here are tested with these texts as well as with their own. A new field that
    // the game writes to needs an entry, or just its artwork text is measured.
    std::map<std::string, std::vector<std::string>> written{{"loader_txt", {"100%"}},
                                                            {"text_skor", {widestScore}},
                                                            {"mc_skorakhir", {widestScore}},
                                                            {"mc_best", {widestScore}}};
    // The final score is a copy of the score text, which may still be the
    // artwork's own.
    if (const Placement* score = placementOn("text_skor", kQuizFirstFrame)) {
      written["mc_skorakhir"].push_back(score->text);
    }
    // Goes through the placements and not the names, so a field placed again in each question is
    // measured and counted every time, and unnamed fields are included.
    for (const Placement& p : movie_.placements) {
      if (p.kind != ObjectKind::TextField) continue;
      ++summary_.textFields;
      std::vector<std::string> texts{p.text};
      if (const auto it = written.find(p.name); it != written.end()) {
        texts.insert(texts.end(), it->second.begin(), it->second.end());
      } else if (p.name.rfind("text_waktutimer", 0) == 0) {
        texts.push_back("5");
      }
      std::set<std::string> seen;
      for (const std::string& text : texts) {
        // The artwork's text may equal one that the game writes; measuring it once avoids
        // reporting the same overflow twice.
        if (seen.insert(text).second) expectFits(p, text, p.style);
      }
    }
  }

  const Movie& movie_;
  std::ostream& out_;
  std::map<std::string, std::vector<const Placement*>> byName_;
  // What breachOnce has printed, by placement and text.
  std::set<std::pair<const Placement*, std::string>> reported_;
  const Placement* ball_ = nullptr;
  int breaches_ = 0;
  ContractSummary summary_;
  // Sets, so that a name asked for in all 81 questions counts once in the summary.
  std::set<std::string> objectNames_, pictureNames_;
};

}  // namespace

int checkContract(const std::filesystem::path& movie, std::ostream& out) {
  std::shared_ptr<const Movie> loaded;
  try {
    loaded = loadMovie(movie);
  } catch (const std::exception& e) {
    out << e.what() << '\n';
    // A movie that does not load counts as one breach, with the loader's message as its line. A
    // caller that looks just at the number cannot tell the two cases apart.
    return 1;
  }
  // loaded keeps the movie alive during the call, which the checker's pointers into it rely on.
  return checkContract(*loaded, out);
}

int checkContract(const Movie& movie, std::ostream& out, ContractSummary* summary) {
  Checker checker(movie, out);
  const int breaches = checker.run();
  // Copied after run(), when the counts are complete. Pass null when no summary is wanted.
  if (summary != nullptr) *summary = checker.summary();
  return breaches;
}

// Some counts tell what was looked for and not what was found, so the sentence describes the movie
// properly only after a check without breaches. The ways for the ball then come to 2 x 81 = 162.
std::string describeSummary(const ContractSummary& s) {
  return std::to_string(s.frames) + " frames, " + std::to_string(s.labels) + " labels, " +
         std::to_string(s.namedObjects) + " named objects with " + std::to_string(s.namedPictures) +
         " named pictures, " + std::to_string(s.sounds) + " sounds, " + std::to_string(s.classes) +
         " ad classes, " + std::to_string(s.ballPaths) + " ways for the ball to a target, " +
         std::to_string(s.textFields) + " text fields with room for their texts";
}

}  // namespace kuis::sim
