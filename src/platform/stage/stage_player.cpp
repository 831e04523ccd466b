/*
 * Moves a playhead through a movie's frames and keeps the live objects in step with it. Starting,
 * jumping and advancing all lead to arrive(), which removes the objects whose run excludes the
 * frame, makes the ones it lacks, applies tweens and then calls the observer, the class behaviours
 * and the frame's action. Those callbacks may jump and so re-enter arrive(), which is why arrivals
 * are counted and why removed objects wait until the outermost CallbackScope ends. Objects are
 * recycled through a pool, so a serial, not an address, tells one life from the next.
 */
#include "platform/stage/stage_player.h"

#include <algorithm>
#include <map>

#include "platform/stage/movie_index.h"
#include "platform/stage/tween.h"

namespace kuis {

namespace {

const std::string kEmpty;

std::string inQuotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

}  // namespace

struct StagePlayer::Impl {
  std::shared_ptr<const MovieIndex> index;
  // Actions and behaviours are shared so that a running one stays alive
  // should it replace itself.
  using Action = std::shared_ptr<const std::function<void()>>;
  using Behaviour = std::shared_ptr<const std::function<void(StageObject&)>>;
  std::vector<Action> actions;  // by frame number
  // Number of filled slots in actions, kept current by setFrameAction().
  int actionCount = 0;

  // Live objects in drawing order: by depth, then by serial (made later is above).
  std::vector<std::unique_ptr<StageObject>> objects;
  // This list and the next two do not own their objects; arrive() takes a removed object out of
  // them before the pool can hand it out again.
  std::vector<StageObject*> livePlaced;  // by placement index, null when not live
  std::vector<StageObject*> animated;    // live objects with several pictures
  std::vector<StageObject*> tweened;     // live placed objects with tweens
  // Removed objects wait in the graveyard while callbacks run (a handler may
  // belong to one), then go to the pool for reuse.
  std::vector<std::unique_ptr<StageObject>> graveyard, pool;
  // Clears the look and the dispatch state a pooled object kept from its last
  // life, and gives it a serial of its own; the caller sets the rest.
  void freshen(StageObject& o) {
    o.visible_ = true;
    o.scale_ = 1;
    o.rotation_ = 0;
    o.alpha_ = 1;
    o.heldPicture_.clear();
    o.heldPictureId_ = nullptr;
    o.pictureIndex_ = 0;
    // The new serial makes an ObjectRef from an earlier life miss in lookUp(), although the
    // address is the same.
    o.serial_ = nextSerial++;
    o.removed_ = false;
  }
  // An object to make anew: a removed one from the pool when there is one.
  std::unique_ptr<StageObject> takeObject() {
    if (pool.empty()) return std::make_unique<StageObject>();
    std::unique_ptr<StageObject> object = std::move(pool.back());
    pool.pop_back();
    return object;
  }
  std::vector<StageObject*> made;  // objects made by the running arrival
  bool consistent = false;         // the live placements are exactly the frame's

  HandlerList<> listeners;  // per-frame tick listeners

  std::map<std::string, Behaviour, std::less<>> behaviours;

  std::uint64_t nextSerial = 1;
  // Counts calls of arrive(); a change seen after a callback means that the callback moved the
  // playhead.
  std::uint64_t arrivals = 0;
  int callbackDepth = 0;
  // One above the deepest placement, so that runtime objects without a depth of their own are
  // drawn over the placed ones.
  int runtimeDepth = 0;
};

// Marks a stretch where logic code runs; removed objects are released only
// once the outermost stretch ends.
class StagePlayer::CallbackScope {
 public:
  explicit CallbackScope(StagePlayer& player) : player_(player) { ++player_.impl_->callbackDepth; }
  ~CallbackScope() {
    Impl& m = *player_.impl_;
    // When a touch handler jumps, arrive() opens a second scope: the depth goes 1, 2, 1, 0, and
    // only the last step empties the graveyard.
    if (--m.callbackDepth > 0) return;
    for (auto& object : m.graveyard) {
      // Handlers are dropped only here because one of them may have been the code that was running
      // when its object was removed.
      for (auto& list : object->handlers_) list.clear();
      m.pool.push_back(std::move(object));
    }
    m.graveyard.clear();
  }
  CallbackScope(const CallbackScope&) = delete;
  CallbackScope& operator=(const CallbackScope&) = delete;

 private:
  StagePlayer& player_;
};

// ---------------------------------------------------------------------------
// StageObject

void StageObject::checkOnStage() const {
  // The flag is set while the object waits in the graveyard or pool, but freshen() clears it on
  // reuse. Code that keeps an object across frames should hold an ObjectRef, which compares
  // serials.
  if (removed_) {
    player_->fail("object " + inQuotes(name_) + " is no longer on the stage");
  }
}

void StageObject::setVisible(bool visible) {
  checkOnStage();
  if (visible_ != visible) {
    visible_ = visible;
    player_->changed();
  }
  // The observer hears of every call that gets this far, even one that sets the same value;
  // changed() is called only for a real difference.
  if (player_->observer_) player_->observer_->visibilitySet(*this);
}

void StageObject::setPosition(double x, double y) {
  checkOnStage();
  // From here on arrive() leaves x and y out of the tween, even if the position given equals the
  // present one. Scale, rotation and alpha still follow the tween.
  positionSet_ = true;
  if (x_ != x || y_ != y) {
    x_ = x;
    y_ = y;
    player_->changed();
  }
}

void StageObject::setText(std::string text) {
  checkOnStage();
  if (text_ != text) {
    text_ = std::move(text);
    player_->changed();
  }
  if (player_->observer_) player_->observer_->textSet(*this);
}

void StageObject::showPicture(std::string_view pictureName) {
  checkOnStage();
  // Without named pictures the iterator is an empty placeholder that must not be compared, so the
  // test below looks at named_ first.
  const std::map<std::string, std::string>::const_iterator it =
      named_ ? named_->find(std::string(pictureName))
             : std::map<std::string, std::string>::const_iterator{};
  if (!named_ || it == named_->end()) {
    player_->fail("object " + inQuotes(name_) + " has no picture " + inQuotes(pictureName));
  }
  // Compares the address of the map entry, not the id text, so two names with equal ids still
  // count as different pictures.
  if (heldPictureId_ != &it->second) {
    heldPicture_ = it->first;
    heldPictureId_ = &it->second;
    player_->changed();
  }
  if (player_->observer_) player_->observer_->pictureSet(*this);
}

const std::string& StageObject::currentPictureId() const {
  // A held picture wins over the running sequence; an object with neither gives the empty text.
  if (heldPictureId_) return *heldPictureId_;
  if (pictures_ && pictureIndex_ < pictures_->size()) return (*pictures_)[pictureIndex_];
  return kEmpty;
}

Rect StageObject::stageBounds() const {
  // Bounds scale about the object's position, and rotation does not enter. With x_ = 100,
  // bounds_.x = -10, bounds_.w = 20 and scale 2, the left edge is 80 and the width 40.
  return Rect{x_ + bounds_.x * scale_, y_ + bounds_.y * scale_, bounds_.w * scale_,
              bounds_.h * scale_};
}

void StageObject::addTouchHandler(TouchPhase phase, const HandlerId& id,
                                  std::function<void(const TouchEvent&)> handler) {
  handlers_[static_cast<int>(phase)].add(id, std::move(handler));
}

void StageObject::removeTouchHandler(TouchPhase phase, const HandlerId& id) {
  handlers_[static_cast<int>(phase)].remove(id);
}

bool StageObject::hasTouchHandler(TouchPhase phase, const HandlerId& id) const {
  return handlers_[static_cast<int>(phase)].contains(id);
}

// ---------------------------------------------------------------------------
// ObjectRef

StageObject* ObjectRef::lookUp() const {
  if (!player_) return nullptr;
  // Searches only the live list, so an object in the graveyard already counts as gone, even while
  // its own handler is still running.
  for (const auto& object : player_->impl_->objects) {
    if (object->serial() == serial_) return object.get();
  }
  return nullptr;
}

bool ObjectRef::valid() const {
  return lookUp() != nullptr;
}

StageObject& ObjectRef::get() const {
  StageObject* object = lookUp();
  if (!object) {
    // With no player there is no fail() to call and no frame to report.
    if (!player_) throw StageError("empty object reference");
    player_->fail("object " + inQuotes(name_ ? *name_ : kEmpty) + " is no longer on the stage");
  }
  return *object;
}

// ---------------------------------------------------------------------------
// StagePlayer

StagePlayer::StagePlayer(std::shared_ptr<const Movie> movie)
    : movie_(std::move(movie)), impl_(std::make_unique<Impl>()) {
  if (!movie_) throw StageError("the stage player needs a movie");
  Impl& m = *impl_;
  m.index = movie_->index ? movie_->index : buildMovieIndex(*movie_);
  // One slot more than there are frames, so that frame numbers, which start at 1, index directly.
  m.actions.resize(static_cast<std::size_t>(m.index->frameCount) + 1);
  m.livePlaced.assign(movie_->placements.size(), nullptr);
  m.runtimeDepth = m.index->maxPlacementDepth + 1;
}

StagePlayer::~StagePlayer() = default;

void StagePlayer::fail(const std::string& what) const {
  // Callers such as object() and labelFor() dereference a pointer right after their check, relying
  // on this to throw rather than return.
  throw StageError(what + " (frame " + std::to_string(frame_) + ")");
}

void StagePlayer::setFrameAction(int frame, std::function<void()> action) {
  Impl& m = *impl_;
  if (frame < 1 || frame > m.index->frameCount) {
    fail("no frame " + std::to_string(frame) + " for an action (the movie has " +
         std::to_string(m.index->frameCount) + ")");
  }
  auto& slot = m.actions[static_cast<std::size_t>(frame)];
  // Counting the old action out before the new one in keeps the total right for a replacement (-1
  // + 1) and for an empty function, which clears the slot.
  if (slot) --m.actionCount;
  slot = action ? std::make_shared<const std::function<void()>>(std::move(action)) : nullptr;
  if (slot) ++m.actionCount;
}

bool StagePlayer::hasFrameAction(int frame) const {
  const Impl& m = *impl_;
  return frame >= 1 && frame <= m.index->frameCount &&
         static_cast<bool>(m.actions[static_cast<std::size_t>(frame)]);
}

int StagePlayer::frameActionCount() const {
  return impl_->actionCount;
}

void StagePlayer::start() {
  // Set before arriving, so that a stop() called by the first frame's action is not overwritten.
  // The jumps keep the same order.
  playing_ = true;
  arrive(1);
}

const std::string& StagePlayer::currentSection() const {
  const Impl& m = *impl_;
  if (frame_ < 1 || frame_ > m.index->frameCount) return kEmpty;
  const int s = m.index->sectionOfFrame[static_cast<std::size_t>(frame_)];
  // A negative index marks a frame that belongs to no section.
  return s < 0 ? kEmpty : movie_->sections[static_cast<std::size_t>(s)].name;
}

void StagePlayer::stop() {
  playing_ = false;
}
void StagePlayer::play() {
  playing_ = true;
}

const Label& StagePlayer::labelFor(std::string_view label, std::string_view section) const {
  // An unknown section is reported as such before the label is looked up; an empty section asks
  // for a label outside the sections.
  if (!section.empty() && !impl_->index->sectionByName.count(section)) {
    fail("no section " + inQuotes(section) + " for label " + inQuotes(label));
  }
  const Label* found = impl_->index->findLabel(*movie_, label, section);
  if (!found) {
    fail("no label " + inQuotes(label) +
         (section.empty() ? std::string(" outside the sections")
                          : " in section " + inQuotes(section)));
  }
  return *found;
}

void StagePlayer::jump(const Label& label, bool playAfter) {
  playing_ = playAfter;
  arrive(label.frame);
}

void StagePlayer::gotoAndPlay(std::string_view label) {
  jump(labelFor(label, currentSection()), true);
}
void StagePlayer::gotoAndPlay(std::string_view label, std::string_view section) {
  jump(labelFor(label, section), true);
}
void StagePlayer::gotoAndStop(std::string_view label) {
  jump(labelFor(label, currentSection()), false);
}
void StagePlayer::gotoAndStop(std::string_view label, std::string_view section) {
  jump(labelFor(label, section), false);
}

void StagePlayer::gotoFrame(int frame, bool playAfter) {
  if (frame < 1 || frame > impl_->index->frameCount) {
    fail("no frame " + std::to_string(frame) + " (the movie has " +
         std::to_string(impl_->index->frameCount) + ")");
  }
  playing_ = playAfter;
  arrive(frame);
}

void StagePlayer::arrive(int frame) {
  Impl& m = *impl_;
  const MovieIndex& index = *m.index;
  const int from = frame_;
  // Valid only if the live set matches the previous frame exactly. Going from 7 to 8 then needs
  // just the runs ending on 7 and those starting on 8.
  const bool playOn = started_ && m.consistent && frame == from + 1;
  // Arriving again on the same frame keeps all objects as they are, but still reapplies tweens and
  // runs the observer and the frame's action.
  const bool sameFrame = started_ && m.consistent && frame == from;
  frame_ = frame;
  started_ = true;
  const std::uint64_t arrival = ++m.arrivals;
  // Stays false until the objects match the frame; should something throw in between, the next
  // arrival takes the full scan instead of a shortcut.
  m.consistent = false;

  // Leave the runs that exclude the frame. Playing on, only the runs that
  // ended on the previous frame can; after a jump, any can.
  bool removedAny = false;
  auto remove = [&](StageObject* object) {
    object->removed_ = true;
    m.livePlaced[static_cast<std::size_t>(object->placementIndex_)] = nullptr;
    removedAny = true;
  };
  if (playOn) {
    for (const int* p = index.ends.begin(from); p != index.ends.end(from); ++p) {
      if (StageObject* object = m.livePlaced[static_cast<std::size_t>(*p)]) remove(object);
    }
  } else if (!sameFrame) {
    for (const auto& object : m.objects) {
      // Objects from addObject() have no placement, so a jump leaves them on the stage.
      if (object->placement_ && !object->removed_ &&
          (frame < object->placement_->firstFrame || frame > object->placement_->lastFrame)) {
        remove(object.get());
      }
    }
  }
  if (removedAny) {
    // Outside callbacks no handler can be running, so the object goes straight to the pool and may
    // be reused further down in this same arrival.
    auto& bin = m.callbackDepth > 0 ? m.graveyard : m.pool;
    // Must be stable: the survivors have to keep their drawing order, on which the later
    // insertions and hitTest() depend.
    auto keep = std::stable_partition(m.objects.begin(), m.objects.end(),
                                      [](const auto& object) { return !object->removed_; });
    for (auto it = keep; it != m.objects.end(); ++it) {
      if (m.callbackDepth == 0) {
        for (auto& list : (*it)->handlers_) list.clear();
      }
      bin.push_back(std::move(*it));
    }
    m.objects.erase(keep, m.objects.end());
    auto gone = [](StageObject* object) { return object->removed_; };
    // Has to come before takeObject(), since freshen() clears removed_ and a reused object would
    // then linger here from its old life.
    std::erase_if(m.animated, gone);
    std::erase_if(m.tweened, gone);
  }

  // Make the frame's placements that are not live, in the artwork's state.
  m.made.clear();
  if (!sameFrame) {
    const FrameLists& candidates = playOn ? index.starts : index.covers;
    for (const int* p = candidates.begin(frame); p != candidates.end(frame); ++p) {
      // After a jump, covers also lists runs that were live already; skipping them keeps whatever
      // state logic gave those objects.
      if (m.livePlaced[static_cast<std::size_t>(*p)]) continue;
      const Placement& placement = movie_->placements[static_cast<std::size_t>(*p)];
      std::unique_ptr<StageObject> object = m.takeObject();
      StageObject& o = *object;
      o.player_ = this;
      o.placement_ = &placement;
      o.placementIndex_ = *p;
      o.name_ = placement.name;
      o.className_ = placement.className;
      o.kind_ = placement.kind;
      m.freshen(o);
      o.x_ = placement.x;
      o.y_ = placement.y;
      o.bounds_ = placement.bounds;
      o.depth_ = placement.depth;
      o.text_ = placement.text;
      // Points into the movie, which movie_ keeps alive, so nothing needs copying.
      o.pictures_ = &placement.pictures;
      o.named_ = &placement.named;
      o.positionSet_ = false;
      m.livePlaced[static_cast<std::size_t>(*p)] = &o;
      if (placement.pictures.size() > 1) m.animated.push_back(&o);
      if (!placement.tweens.empty()) m.tweened.push_back(&o);
      m.made.push_back(&o);
      // upper_bound places the newcomer after its equals: at depth 3 among depths 1, 3, 3, 5 it
      // goes to index 3, as its higher serial demands.
      auto at =
          std::upper_bound(m.objects.begin(), m.objects.end(), o.depth_,
                           [](int depth, const auto& other) { return depth < other->depth_; });
      m.objects.insert(at, std::move(object));
    }
  }
  m.consistent = true;

  for (StageObject* object : m.tweened) {
    const Look look = tweenedLook(*object->placement_, frame, reducedMotion_);
    if (!object->positionSet_) {
      object->x_ = look.x;
      object->y_ = look.y;
    }
    object->scale_ = look.scale;
    object->rotation_ = look.rotation;
    object->alpha_ = look.alpha;
  }
  changed();

  // Then the observer (so that a record shows the arrival before what the
  // new objects do), the class behaviour of the new objects and the frame's
  // action. A nested arrival (a jump from one of them) supersedes the rest
  // of this one.
  CallbackScope scope(*this);
  if (observer_) {
    observer_->arrived(frame);
    if (m.arrivals != arrival) return;
  }
  if (!m.behaviours.empty()) {
    // A nested arrival clears and refills made, so the loop must leave as soon as the count has
    // changed, before reading the list again.
    for (std::size_t i = 0; i < m.made.size(); ++i) {
      StageObject* object = m.made[i];
      if (object->className_.empty()) continue;
      auto behaviour = m.behaviours.find(object->className_);
      if (behaviour == m.behaviours.end()) continue;
      const Impl::Behaviour run = behaviour->second;
      (*run)(*object);
      if (m.arrivals != arrival) return;
    }
  }
  if (const Impl::Action action = m.actions[static_cast<std::size_t>(frame)]) (*action)();
}

void StagePlayer::advanceFrame() {
  if (!started_) return;
  Impl& m = *impl_;
  // Serials only grow, so this one divides old from new: if it is 12, objects numbered 12 and up
  // were made in this tick and stay on their first picture.
  const std::uint64_t firstNew = m.nextSerial;
  if (playing_ && frame_ < m.index->frameCount) arrive(frame_ + 1);

  // Clips not held on a picture show their next one; those made just now
  // show their first.
  for (StageObject* object : m.animated) {
    if (object->heldPictureId_ || object->serial_ >= firstNew) continue;
    // Three pictures run 0, 1, 2, 0. The list holds only objects with more than one picture, so
    // the divisor is not zero.
    object->pictureIndex_ = (object->pictureIndex_ + 1) % object->pictures_->size();
    changed();
  }

  // Listeners run last and see the new frame and pictures; they are also called while the playhead
  // is stopped.
  if (m.listeners.empty()) return;
  CallbackScope scope(*this);
  // Listeners added during the tick wait for the next one.
  m.listeners.dispatch();
}

StagePlayer::Census StagePlayer::census() const {
  const Impl& m = *impl_;
  Census c;
  for (const auto& object : m.objects) {
    ++(object->placement_ ? c.placedObjects : c.runtimeObjects);
    // Handlers of objects still in the graveyard are not counted.
    for (const auto& list : object->handlers_) c.touchHandlers += list.size();
  }
  c.keptObjects = m.graveyard.size() + m.pool.size();
  c.tickListeners = m.listeners.size();
  return c;
}

bool StagePlayer::needsFrameTicks() const {
  if (!started_) return false;
  const Impl& m = *impl_;
  // These conditions mirror the work advanceFrame() does; a new kind of per-tick work there needs
  // its own condition here.
  if (playing_ && frame_ < m.index->frameCount) return true;
  if (!m.listeners.empty()) return true;
  return std::any_of(m.animated.begin(), m.animated.end(),
                     [](const StageObject* object) { return !object->heldPictureId_; });
}

void StagePlayer::addFrameTickListener(const HandlerId& id, std::function<void()> listener) {
  impl_->listeners.add(id, std::move(listener));
}

void StagePlayer::removeFrameTickListener(const HandlerId& id) {
  impl_->listeners.remove(id);
}

StageObject* StagePlayer::find(std::string_view name) {
  Impl& m = *impl_;
  auto named = m.index->placementsByName.find(name);
  if (named != m.index->placementsByName.end()) {
    // The runs of one name do not overlap and are listed by first frame, so
    // the one live object of that name is the last run starting on or before
    // the playhead's frame.
    const std::vector<int>& runs = named->second;
    // With runs starting on 1, 10 and 20 and the playhead on 12, this finds the run from 20 and
    // the one before it, from 10, is checked. If that run ended on 11, its slot is null and the
    // search goes on to the runtime objects.
    auto after = std::upper_bound(runs.begin(), runs.end(), frame_, [&](int frame, int p) {
      return frame < movie_->placements[static_cast<std::size_t>(p)].firstFrame;
    });
    if (after != runs.begin()) {
      if (StageObject* object = m.livePlaced[static_cast<std::size_t>(*std::prev(after))]) {
        return object;
      }
    }
  }
  // Runtime objects carry their class name, so several may match; the lowest in drawing order is
  // returned.
  for (const auto& object : m.objects) {
    if (!object->placement_ && object->name_ == name) return object.get();
  }
  return nullptr;
}

StageObject& StagePlayer::object(std::string_view name) {
  StageObject* found = find(name);
  if (!found) fail("no object " + inQuotes(name) + " on the stage");
  return *found;
}

ObjectRef StagePlayer::ref(const StageObject& object) const {
  // The address of the name stays readable after removal, because the player keeps removed objects
  // rather than freeing them.
  return ObjectRef(this, object.serial_, &object.name_);
}

void StagePlayer::setClassBehaviour(const std::string& className,
                                    std::function<void(StageObject&)> onMade) {
  // Takes effect for objects made from now on; those already live are not visited. An empty
  // function removes the behaviour.
  if (onMade) {
    impl_->behaviours[className] =
        std::make_shared<const std::function<void(StageObject&)>>(std::move(onMade));
  } else {
    impl_->behaviours.erase(className);
  }
}

StageObject& StagePlayer::addObject(const std::string& className, double x, double y) {
  Impl& m = *impl_;
  auto known = m.index->classByName.find(className);
  if (known == m.index->classByName.end())
    fail("no class " + inQuotes(className) + " in the movie");
  const RuntimeClass& cls = movie_->classes[static_cast<std::size_t>(known->second)];
  std::unique_ptr<StageObject> object = m.takeObject();
  StageObject& o = *object;
  o.player_ = this;
  o.placement_ = nullptr;
  o.placementIndex_ = -1;
  o.name_ = cls.name;
  o.className_ = cls.name;
  o.kind_ = ObjectKind::Clip;
  m.freshen(o);
  o.x_ = x;
  o.y_ = y;
  o.bounds_ = cls.bounds;
  o.depth_ = cls.depth.value_or(m.runtimeDepth);
  o.text_.clear();
  o.pictures_ = &cls.pictures;
  // With no named pictures, showPicture() fails for runtime objects.
  o.named_ = nullptr;
  o.positionSet_ = true;
  if (cls.pictures.size() > 1) m.animated.push_back(&o);
  auto at = std::upper_bound(m.objects.begin(), m.objects.end(), o.depth_,
                             [](int depth, const auto& other) { return depth < other->depth_; });
  // Only the owning pointer moves, so the reference o remains good for the behaviour and the
  // caller.
  m.objects.insert(at, std::move(object));
  changed();
  auto behaviour = m.behaviours.find(className);
  if (behaviour != m.behaviours.end()) {
    CallbackScope scope(*this);
    const Impl::Behaviour run = behaviour->second;
    (*run)(o);
  }
  return o;
}

StageObject* StagePlayer::hitTest(double x, double y) {
  Impl& m = *impl_;
  // Walks from the top of the drawing order down. Unnamed placed objects are skipped, so a touch
  // on one reaches what lies beneath it.
  for (auto it = m.objects.rbegin(); it != m.objects.rend(); ++it) {
    StageObject& o = **it;
    if (!o.visible_ || (o.placement_ && o.name_.empty())) continue;
    if (o.stageBounds().contains(x, y)) return &o;
  }
  return nullptr;
}

void StagePlayer::touch(TouchPhase phase, double x, double y) {
  StageObject* target = hitTest(x, y);
  if (!target) return;
  StageObject& o = *target;
  const TouchEvent event{phase, x, y};
  auto& list = o.handlers_[static_cast<int>(phase)];
  // The topmost hit takes the touch even without a handler for this phase; objects below it are
  // not tried.
  if (list.empty()) return;

  CallbackScope scope(*this);  // keeps o alive should a handler's jump remove it
  // Handlers attached during the dispatch wait for the next event; once a
  // handler's jump takes the object off the stage, the rest are not called.
  list.dispatchUntil([&o] { return o.removed_; }, event);
}

void StagePlayer::forEachVisible(const std::function<void(const StageObject&)>& visit) const {
  // The visitor must not add objects or move the playhead, as either could alter the list during
  // this loop.
  for (const auto& object : impl_->objects) {
    if (object->visible_) visit(*object);
  }
}

}  // namespace kuis
