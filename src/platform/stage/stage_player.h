// StagePlayer: plays an immutable Movie.
//
// It holds the playhead, the live objects of the frame where the playhead
// stands, their handlers, the frame actions and the per-frame tick listeners.
// It owns no clock: a back end calls advanceFrame() once per frame period and
// touch() for input, all on one thread. Everything runs to its end before the
// next call; nothing is locked.
//
// Semantics the game relies on:
//  - An arrival at a frame (playing on or any jump, a stopping one too) first
//    makes the frame's objects, then runs the frame's action, once per arrival.
//  - A jump runs the destination's action within the jump; every jump the
//    logic makes is the last step of its handler, so nesting is harmless.
//  - A jump naming no section looks the label up in the playhead's section.
//  - A placed object is one object over its run of frames, also across jumps
//    within the run. Leaving the run removes it with its handlers; re-entering
//    makes a fresh one in the artwork's state.
//  - Hidden objects are not drawn and take no touch; a touch goes to the
//    topmost visible object under the point.
//  - Objects added at run time survive every jump.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces/handler_id.h"
#include "platform/stage/handler_list.h"
#include "platform/stage/movie.h"

namespace kuis {

enum class TouchPhase { Begin, Move, End };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Begin;
  double x = 0, y = 0;  // stage coordinates
};

// Thrown when the logic names an object or label the artwork lacks, or uses
// an object whose frame run has ended.
class StageError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class StagePlayer;

// A live object on the stage. Owned by the player; a reference stays valid
// only until the playhead next moves (use ObjectRef to hold one longer).
class StageObject {
 public:
  const std::string& name() const { return name_; }
  ObjectKind kind() const { return kind_; }
  const Placement* placement() const { return placement_; }  // null for run-time objects
  const std::string& className() const { return className_; }

  bool visible() const { return visible_; }
  void setVisible(bool visible);

  double x() const { return x_; }
  double y() const { return y_; }
  void setPosition(double x, double y);

  const std::string& text() const { return text_; }
  void setText(std::string text);

  // Holds a clip on one of its named pictures until told otherwise. Throws
  // StageError for a name the clip does not have.
  void showPicture(std::string_view pictureName);
  // The held picture's name, or empty while the clip shows its own pictures.
  const std::string& heldPicture() const { return heldPicture_; }
  // The picture id to draw now.
  const std::string& currentPictureId() const;

  // The bounding box in stage coordinates, and the overlap test on it.
  Rect stageBounds() const;
  bool overlaps(const StageObject& other) const {
    return stageBounds().intersects(other.stageBounds());
  }

  // Touch handlers by identity; see handler_id.h.
  void addTouchHandler(TouchPhase phase, const HandlerId& id,
                       std::function<void(const TouchEvent&)> handler);
  void removeTouchHandler(TouchPhase phase, const HandlerId& id);
  bool hasTouchHandler(TouchPhase phase, const HandlerId& id) const;

  // Look from tweens, for renderers: scale, rotation in degrees, alpha 0..1.
  double scale() const { return scale_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  int depth() const { return depth_; }
  std::uint64_t serial() const { return serial_; }

 private:
  friend class StagePlayer;
  void checkOnStage() const;

  StagePlayer* player_ = nullptr;
  const Placement* placement_ = nullptr;
  std::string name_, className_;
  ObjectKind kind_ = ObjectKind::Clip;
  bool visible_ = true;
  double x_ = 0, y_ = 0, scale_ = 1, rotation_ = 0, alpha_ = 1;
  Rect bounds_;  // local
  int depth_ = 0;
  std::string text_;
  std::string heldPicture_;
  const std::vector<std::string>* pictures_ = nullptr;
  const std::map<std::string, std::string>* named_ = nullptr;
  std::size_t pictureIndex_ = 0;  // for clips shown in turn
  const std::string* heldPictureId_ = nullptr;
  HandlerList<const TouchEvent&> handlers_[3];  // by TouchPhase
  std::uint64_t serial_ = 0;                    // unique per made object; never reused
  int placementIndex_ = -1;   // index into Movie::placements, -1 for run-time objects
  bool removed_ = false;      // off the stage; kept alive until the running callbacks end
  bool positionSet_ = false;  // the logic moved it: tweens of x, y stop applying
};

// A handle that outlives frame changes safely: get() throws StageError once
// its object is gone, and valid() tells beforehand.
class ObjectRef {
 public:
  ObjectRef() = default;
  bool valid() const;
  StageObject& get() const;
  StageObject* operator->() const { return &get(); }

 private:
  friend class StagePlayer;
  ObjectRef(const StagePlayer* player, std::uint64_t serial, const std::string* name)
      : player_(player), serial_(serial), name_(name) {}
  StageObject* lookUp() const;
  const StagePlayer* player_ = nullptr;
  std::uint64_t serial_ = 0;
  const std::string* name_ = nullptr;  // owned by the movie, for messages
};

// What the player did, for recorders and renderers. All optional. arrived()
// comes after the frame's objects exist and before its action; the others
// report the logic's calls of StageObject's setters only, never the artwork's
// own changes (fresh objects, clips turning, tweens).
class StageObserver {
 public:
  virtual ~StageObserver() = default;
  virtual void arrived(int /*frame*/) {}
  virtual void textSet(const StageObject&) {}
  virtual void visibilitySet(const StageObject&) {}
  virtual void pictureSet(const StageObject&) {}
};

class StagePlayer {
 public:
  explicit StagePlayer(std::shared_ptr<const Movie> movie);
  ~StagePlayer();
  StagePlayer(const StagePlayer&) = delete;
  StagePlayer& operator=(const StagePlayer&) = delete;

  const Movie& movie() const { return *movie_; }

  // One action per frame, replacing any earlier one for that frame.
  void setFrameAction(int frame, std::function<void()> action);
  bool hasFrameAction(int frame) const;
  int frameActionCount() const;

  // The launch: arrives at frame 1, playing, and runs its action.
  void start();
  bool started() const { return started_; }

  // Playhead.
  int currentFrame() const { return frame_; }
  bool playing() const { return playing_; }
  const std::string& currentSection() const;  // empty outside every section
  void stop();
  void play();
  void gotoAndPlay(std::string_view label);
  void gotoAndPlay(std::string_view label, std::string_view section);
  void gotoAndStop(std::string_view label);
  void gotoAndStop(std::string_view label, std::string_view section);
  void gotoFrame(int frame, bool playAfter);  // for tools; the logic jumps by label

  // One frame period has passed: a playing playhead moves on one frame (the
  // last frame holds), clips not held on a named picture show their next
  // picture (also while stopped), then every per-frame tick listener runs; a
  // listener removed meanwhile is not called, one added waits for the next.
  void advanceFrame();
  // Whether advanceFrame() would do anything now: the playhead plays and is
  // not on the last frame, a clip shows its pictures in turn, or a tick
  // listener is registered. A back end may skip frame ticks while it is false
  // (tweens move only with the playhead).
  bool needsFrameTicks() const;
  void addFrameTickListener(const HandlerId& id, std::function<void()> listener);
  void removeFrameTickListener(const HandlerId& id);

  // Load progress, in bytes; a back end sets the loaded count as it loads.
  // The total is the movie's size, or what the back end set: one that loads
  // more after the first frame (sounds) counts all of it.
  double bytesLoaded() const { return bytesLoaded_; }
  double bytesTotal() const { return bytesTotal_ >= 0 ? bytesTotal_ : movie_->totalBytes; }
  void setBytesLoaded(double loaded) { bytesLoaded_ = loaded; }
  void setBytesTotal(double total) { bytesTotal_ = total; }

  // For players who ask for reduced motion: each tween shows its end from
  // its first frame on (tween.h), from the next frame the playhead reaches.
  void setReducedMotion(bool reduced) { reducedMotion_ = reduced; }
  bool reducedMotion() const { return reducedMotion_; }

  // Objects on stage now, by name. find() gives nullptr when absent; object()
  // throws StageError naming the object and the frame.
  StageObject* find(std::string_view name);
  StageObject& object(std::string_view name);
  ObjectRef ref(const StageObject& object) const;

  // Run-time classes: behaviour run whenever the player makes an object of
  // that class, placed by the artwork or added by addObject().
  void setClassBehaviour(const std::string& className, std::function<void(StageObject&)> onMade);
  // Makes an object of a run-time class and adds it to the stage at (x, y); it
  // stays through every jump.
  StageObject& addObject(const std::string& className, double x, double y);

  // Delivers a touch to the topmost visible object under the point: highest
  // depth, and among equal depths the one made last. Unnamed placements
  // (decoration the logic cannot reach) take no touch. The object's handlers
  // for the phase run in the order they were attached.
  void touch(TouchPhase phase, double x, double y);
  StageObject* hitTest(double x, double y);

  // Visible objects in drawing order (lowest depth first).
  void forEachVisible(const std::function<void(const StageObject&)>& visit) const;
  // Bumped whenever anything that affects drawing changes: a playhead move,
  // an object made or removed, a clip turning, a setter changing a value.
  std::uint64_t revision() const { return revision_; }

  void setObserver(StageObserver* observer) { observer_ = observer; }

  // What the player holds now, for tools that check that nothing piles up
  // over a long run: live objects placed by the movie and made at run time,
  // removed objects kept for reuse, and the entries of the handler lists
  // (touch handlers of live objects, frame tick listeners).
  struct Census {
    std::size_t placedObjects = 0, runtimeObjects = 0, keptObjects = 0;
    std::size_t touchHandlers = 0, tickListeners = 0;
  };
  Census census() const;

 private:
  friend class StageObject;
  friend class ObjectRef;
  struct Impl;

  class CallbackScope;

  void arrive(int frame);
  void jump(const Label& label, bool playAfter);
  const Label& labelFor(std::string_view label, std::string_view section) const;
  void changed() { ++revision_; }
  [[noreturn]] void fail(const std::string& what) const;

  std::shared_ptr<const Movie> movie_;
  std::unique_ptr<Impl> impl_;
  StageObserver* observer_ = nullptr;
  int frame_ = 1;
  bool playing_ = false;
  bool started_ = false;
  double bytesLoaded_ = 0;
  bool reducedMotion_ = false;
  double bytesTotal_ = -1;  // unset: the movie's size
  std::uint64_t revision_ = 0;
};

}  // namespace kuis
