/*
 * Runs the game frame by frame and owns the life of objects, components and scenes. Input is
 * queued between frames and handed out inside frame(), which then updates components, moves
 * tweens, reports contacts and runs timers. Removals, destructions and scene loads that are asked
 * for during a frame are queued and carried out at its end, in that order. Game time and real time
 * are kept apart, so a full-screen ad can halt the one while the other runs on. Components sit in
 * several lists as bare pointers, which dropComponent clears before their memory goes.
 */
#include "platform/engine.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace bah {

namespace {
constexpr double kTimeEpsilon = 1e-6;  // float frame times summed must not miss a deadline by a hair
}

Engine::Engine(Device& device, AudioOut& audio, std::string assetsRoot)
    : device_(device),
      audio_(audio),
      log_(clock_),
      trace_(clock_),
      tweens_(world_, &Engine::runStepThunk, this),
      loader_(std::move(assetsRoot)) {
  tweens_.reserve(256);
  timers_.reserve(32);
  routines_.reserve(32);
  scratch_.reserve(256);
  std::string full, error;
  if (loader_.resolve("particles.json", full) && !particles_.loadPresets(full, error)) {
    // Only a broken file is an error; a folder without presets is fine.
    std::error_code ec;
    if (std::ifstream(full).good()) {
      log_.error(error);
      failed_ = true;
    }
  }
}

Engine::~Engine() {
  // Components may talk to the engine while they go: destroy them first.
  std::vector<ObjectId> all;
  // Only roots are gathered, since destroyTree takes the children along. The ids are collected
  // first so that nothing is erased while forEach walks the world.
  world_.forEach([&](ObjectId id, Object& o) {
    if (!o.parent.valid()) all.push_back(id);
  });
  for (ObjectId id : all) destroyTree(id);
}

// Lets the tweens run a step through a plain function pointer; `self` is the engine handed over in
// the constructor.
void Engine::runStepThunk(void* self, ObjectId target, std::string_view step) {
  static_cast<Engine*>(self)->runStep(target, step);
}

// ---------------------------------------------------------------- the loop

void Engine::setAds(std::unique_ptr<AdsSdk> sdk) { ads_ = std::move(sdk); }

void Engine::frame(float dt, float realDt) {
  if (ads_) {
    // The ad SDK gets its update before the test, so an ad that closes in it lets the game go on
    // in this very frame.
    ads_->update(realDt);
    if (ads_->blocksGame()) {
      // As on a phone: the ad takes the taps and the game's time stands still.
      realTime_ += realDt;
      for (const PointerEvent& ev : pointerQueue_)
        if (ev.kind == PointerEvent::up) ads_->tap(ev.screen);
      pointerQueue_.clear();
      // The press in progress is forgotten, so a finger still down when the ad goes has to be
      // lifted and pressed again before it drags anything.
      held_ = false;
      pressed_ = {};
      backQueued_ = false;
      return;
    }
  }
  dt_ = dt;
  ++clock_.frame;
  clock_.t += dt;
  realTime_ += realDt;
  backThisFrame_ = backQueued_;
  backQueued_ = false;
  tweens_.frameBegins();  // what start, pointer and update issue lasts its full time

  // Starting comes before the pointer, because only started components receive a press; one that
  // starts now can be touched in this frame. Contacts come after the tweens so that they test the
  // positions reached in this frame.
  startComponents();
  deliverPointer();
  updateComponents();
  tweens_.advance(dt);
  contacts();
  runTimers();
  particles_.update(world_, clock_.t, dt);
  endOfFrame();
}

void Engine::startComponents() {
  if (toStart_.empty()) return;
  scratch_.assign(toStart_.begin(), toStart_.end());
  // The list is emptied before the calls, so a component attached by a start() below is queued for
  // the next frame instead of joining this pass.
  toStart_.clear();
  for (Component* c : scratch_) {
    if (c->removed_) continue;
    if (!c->enabled_ || !world_.activeInHierarchy(c->self_)) {
      toStart_.push_back(c);  // starts once it is switched on
      continue;
    }
    c->started_ = true;
    c->start();
  }
}

void Engine::pointerDown(Vec2 s) { pointerQueue_.push_back({PointerEvent::down, s}); }
void Engine::pointerMove(Vec2 s) { pointerQueue_.push_back({PointerEvent::move, s}); }
void Engine::pointerUp(Vec2 s) { pointerQueue_.push_back({PointerEvent::up, s}); }

void Engine::deliverPointer() {
  // A component added while the finger is already down waits for the next press.
  auto each = [&](ObjectId id, bool needPress, auto&& call) {
    Object* o = world_.get(id);
    if (!o) return;
    scratch_.clear();
    for (auto& c : o->components)
      if (!c->removed_ && c->enabled_ && c->started_ && (!needPress || c->pressed_)) scratch_.push_back(c.get());
    for (Component* c : scratch_)
      if (!c->removed_) call(*c);
  };
  pressedThisFrame_ = false;
  for (std::size_t i = 0; i < pointerQueue_.size(); ++i) {
    const PointerEvent ev = pointerQueue_[i];
    pointer_ = ev.screen;
    switch (ev.kind) {
      case PointerEvent::down: {
        // One finger at a time: a second press while the first is held is ignored.
        if (held_) break;
        held_ = true;
        pressedThisFrame_ = true;
        ++pointerEdges_;
        pressed_ = hitTest(screenToWorld(ev.screen));
        const Object* o = world_.get(pressed_);
        // The button is judged at the press as well as at the release, so one that is enabled
        // while the finger is already down does not fire.
        buttonArmed_ = o && o->button && o->button->enabled;
        each(pressed_, false, [](Component& c) {
          c.pressed_ = true;
          c.press();
        });
        break;
      }
      case PointerEvent::move: break;
      case PointerEvent::up: {
        // A release without a press is dropped, as happens when the pressed object was destroyed
        // under the finger.
        if (!held_) break;
        held_ = false;
        ++pointerEdges_;
        const ObjectId was = pressed_;
        pressed_ = {};
        each(was, true, [](Component& c) {
          c.pressed_ = false;
          c.release();
        });
        // Looked up again because a release handler may have destroyed the object. A click counts
        // only if the button is still enabled and active and the finger lifts over the same
        // object.
        const Object* o = world_.get(was);
        if (buttonArmed_ && o && o->button && o->button->enabled && world_.activeInHierarchy(was) &&
            hitTest(screenToWorld(ev.screen)) == was) {
          // Copied, since the step may change or destroy the object that holds the button.
          const Button b = *o->button;
          runStep(world_.find(b.target), b.step);
        }
        buttonArmed_ = false;
        break;
      }
    }
  }
  pointerQueue_.clear();
  // At most one drag call a frame, after all queued moves, so handlers see just the latest
  // position. It comes even when the pointer rests, but not in the frame of the press.
  if (held_ && !pressedThisFrame_) each(pressed_, true, [](Component& c) { c.drag(); });
}

void Engine::updateComponents() {
  // The list is fixed before the calls, so a component attached by an update() waits until it has
  // been started in a later frame.
  scratch_.clear();
  for (Component* c : live_)
    if (c->started_ && c->enabled_ && !c->removed_) scratch_.push_back(c);
  // A component switched off earlier in this pass is skipped.
  for (Component* c : scratch_)
    if (!c->removed_ && c->enabled_ && world_.activeInHierarchy(c->self_)) c->update();
}

namespace {
struct Box {
  float x0, y0, x1, y1;
};
// Upright box around the turned hit area, found from its four corners; bit 0 of i picks right or
// left, bit 1 top or bottom. An area 2 wide and 1 high, turned by 90 degrees, gives a box 1 wide
// and 2 high. At slanting angles the box is larger than the area itself.
Box worldBox(const World& w, ObjectId id, const HitArea& h) {
  const Transform2D t = w.worldTransform(id);
  Box b{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    const Vec3 c{h.offset.x + ((i & 1) ? 0.5f : -0.5f) * h.size.x, h.offset.y + ((i & 2) ? 0.5f : -0.5f) * h.size.y, 0};
    const Vec3 p = t.apply(c);
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}
}  // namespace

// 2D trigger contact: a trigger area reports each collider that starts to overlap it.
void Engine::contacts() {
  if (std::none_of(live_.begin(), live_.end(), [](Component* c) { return c->wantsContacts() && !c->removed_; })) {
    // Forgetting the pairs means that an overlap still present when a listener appears is reported
    // as new.
    touching_.clear();
    return;
  }
  auto& triggers = triggers_;
  auto& colliders = colliders_;
  triggers.clear();
  colliders.clear();
  world_.forEach([&](ObjectId id, Object& o) {
    if (!o.hitArea || !o.hitArea->enabled || !world_.activeInHierarchy(id)) return;
    colliders.push_back(id);
    // A trigger is in both lists, so two overlapping triggers are reported to each other, while
    // two plain colliders are not reported at all.
    if (o.hitArea->trigger) triggers.push_back(id);
  });
  if (triggers.empty()) {
    touching_.clear();
    return;
  }
  // All pairs are found before any handler runs, so a handler that moves or destroys something
  // does not alter the test for the others.
  std::vector<std::pair<ObjectId, ObjectId>> now;
  now.reserve(touching_.capacity());
  for (ObjectId t : triggers) {
    const Box a = worldBox(world_, t, *world_.get(t)->hitArea);
    for (ObjectId c : colliders) {
      if (c == t) continue;
      const Object* co = world_.get(c);
      if (!co) continue;
      const Box b = worldBox(world_, c, *co->hitArea);
      // Strict on both axes: boxes from 0 to 1 and from 1 to 2 share an edge and do not touch.
      if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) now.emplace_back(t, c);
    }
  }
  for (auto& pair : now) {
    // A pair already touching in the last frame is not reported again. Once the two part, the pair
    // leaves touching_, and the next overlap counts as a new entry.
    if (std::find(touching_.begin(), touching_.end(), pair) != touching_.end()) continue;
    Object* o = world_.get(pair.first);
    if (!o) continue;
    std::vector<Component*> list;
    for (auto& c : o->components)
      if (!c->removed_ && c->enabled_ && c->started_) list.push_back(c.get());
    for (Component* c : list)
      if (!c->removed_ && world_.get(pair.second)) c->triggerEnter(pair.second);
  }
  touching_ = std::move(now);
}

void Engine::runTimers() {
  // Only what was waiting when the pass began: a wait of 0 started here runs next frame.
  const double now = clock_.t + kTimeEpsilon;
  // n shrinks with each timer taken, so new ones at the back stay out of reach. With two due
  // timers, the first of which adds a third, n goes 2, 1, 0 and the third is left waiting.
  for (std::size_t i = 0, n = timers_.size(); i < n && i < timers_.size();) {
    if (timers_[i].due <= now) {
      // Copied and erased before the call, because the step may add timers or destroy the owner,
      // and both change this list.
      const Timer t = timers_[i];
      timers_.erase(timers_.begin() + static_cast<long>(i));
      --n;
      runStep(*t.owner, t.step);
    } else {
      ++i;
    }
  }
  // Real time also runs during an ad, so a real-time wait that ended meanwhile is served in the
  // first frame after it, while game-time waits resume where they stood.
  const double real = realTime_ + kTimeEpsilon;
  for (std::size_t i = 0, n = routines_.size(); i < n && i < routines_.size();) {
    Routine& r = routines_[i];
    const bool due = (r.wait == Wait::gameSeconds && r.due <= now) || (r.wait == Wait::realSeconds && r.due <= real);
    if (due) {
      auto then = std::move(r.then);
      routines_.erase(routines_.begin() + static_cast<long>(i));
      --n;
      then();
    } else {
      ++i;
    }
  }
}

void Engine::endOfFrame() {
  // Routines waiting for the end of this frame (not those started by them).
  const long thisFrame = clock_.frame;
  for (std::size_t i = 0; i < routines_.size();) {
    Routine& r = routines_[i];
    if (r.wait == Wait::endOfFrame && r.frame <= thisFrame) {
      auto then = std::move(r.then);
      routines_.erase(routines_.begin() + static_cast<long>(i));
      then();
    } else {
      ++i;
    }
  }
  while (!toRemove_.empty()) {
    std::vector<Component*> list;
    // Swapping gives onDestroy an empty list to add to; whatever it queues is handled by the next
    // turn of the loop. The object queue below works the same way.
    list.swap(toRemove_);
    for (Component* c : list) {
      if (c->started_ && c->enabled_) c->onDisable();
      c->onDestroy();
      dropComponent(c);
      if (Object* o = world_.get(c->self_)) {
        auto& v = o->components;
        v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; }), v.end());
      }
    }
  }
  while (!toDestroy_.empty()) {
    std::vector<ObjectId> list;
    list.swap(toDestroy_);
    for (ObjectId id : list) destroyTree(id);
  }
  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    // Cleared before loading, so a load requested while the new scene wakes is kept for the end of
    // the next frame. Loading comes after the removals, when no update or step of this frame is
    // still running.
    pendingLoad_ = -1;
    loadScene(index);
  }
  if (onFrameEnd) onFrameEnd();
}

// ---------------------------------------------------------------- objects

void Engine::dropComponent(Component* c) {
  // Every list that may hold c has to lose it before its memory is freed. Dropping its timers and
  // routines also cancels its pending waits, so a callback cannot reach a component that is gone.
  auto gone = [c](Component* x) { return x == c; };
  live_.erase(std::remove_if(live_.begin(), live_.end(), gone), live_.end());
  toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), gone), toStart_.end());
  toRemove_.erase(std::remove_if(toRemove_.begin(), toRemove_.end(), gone), toRemove_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [c](const Timer& t) { return t.owner == c; }),
                timers_.end());
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [c](const Routine& r) { return r.owner == c; }),
      routines_.end());
  for (Component*& s : scratch_)
    if (s == c) s = nullptr;
  scratch_.erase(std::remove(scratch_.begin(), scratch_.end(), nullptr), scratch_.end());
}

void Engine::destroyTree(ObjectId id) {
  Object* o = world_.get(id);
  if (!o) return;
  // A copy, because each child that is erased changes the parent's own list. Children go first, so
  // their onDestroy can still find the parent.
  const std::vector<ObjectId> kids = o->children;
  for (ObjectId k : kids) destroyTree(k);
  // Fetched again, since the callbacks of the children may have taken this object away.
  o = world_.get(id);
  if (!o) return;
  std::vector<std::unique_ptr<Component>> comps;
  // All components are taken off the object and marked removed before the first callback, so one
  // that is going cannot find a sibling through script().
  comps.swap(o->components);
  for (auto& c : comps) {
    c->removed_ = true;
    dropComponent(c.get());
  }
  for (auto& c : comps) {
    if (c->started_ && c->enabled_) c->onDisable();
    c->onDestroy();
  }
  if (o->sound) audio_.stop(id);
  particles_.stop(id);
  // With the pressed object gone the press ends without a release call, and the later lifting of
  // the finger is ignored.
  if (pressed_ == id) {
    pressed_ = {};
    held_ = false;
  }
  world_.erase(id);
}

void Engine::destroy(ObjectId id) {
  if (Object* o = world_.get(id)) {
    o->destroyPending = true;
    // The object stays usable until the end of the frame. Asking twice does no harm: the second
    // entry finds no object.
    toDestroy_.push_back(id);
  }
}

void Engine::destroyNow(ObjectId id) { destroyTree(id); }

void Engine::keepAcrossLoads(ObjectId id) {
  Object* o = world_.get(id);
  if (!o) return;
  // unloadScene looks for the persistent mark on roots only, so the object must leave its parent
  // or it would go with it. Its own children stay with it.
  if (o->parent.valid()) world_.setParent(id, {});
  world_.get(id)->persistent = true;
}

void Engine::setActive(ObjectId id, bool on) {
  Object* o = world_.get(id);
  if (!o || o->active == on) return;
  // Taken before the change: objects already inactive through a parent get no second onDisable.
  const bool was = world_.activeInHierarchy(id);
  o->active = on;
  if (was && !on) {
    std::vector<ObjectId> stack{id};
    while (!stack.empty()) {
      ObjectId cur = stack.back();
      stack.pop_back();
      Object* x = world_.get(cur);
      if (!x) continue;
      for (auto& c : x->components)
        if (c->started_ && c->enabled_ && !c->removed_) c->onDisable();
      // A child that is itself switched off is passed over with its subtree, as it was not active
      // before. Switching on calls nothing here; components not yet started are picked up by
      // startComponents.
      for (ObjectId k : x->children)
        if (world_.get(k) && world_.get(k)->active) stack.push_back(k);
    }
  }
}

Component* Engine::attach(ObjectId id, std::unique_ptr<Component> c) {
  Object* o = world_.get(id);
  if (!o || !c) return nullptr;
  Component* raw = c.get();
  raw->engine_ = this;
  raw->self_ = id;
  o->components.push_back(std::move(c));
  raw->awoken_ = true;
  // awake() runs inside this call, whereas start() waits for startComponents.
  raw->awake();
  // The object is tested first: when it is gone, the component went with it and must not be read.
  if (!world_.get(id) || raw->removed_) return nullptr;  // it took itself (or its object) away
  live_.push_back(raw);
  toStart_.push_back(raw);
  return raw;
}

void Engine::remove(Component* c) {
  if (!c || c->removed_) return;
  // The mark stops further pointer, update and step calls at once; the memory is kept until the
  // end of the frame, so a component may remove itself in the middle of its own method.
  c->removed_ = true;
  toRemove_.push_back(c);
}

Component* Engine::script(ObjectId id, std::string_view type) {
  if (Object* o = world_.get(id))
    for (auto& c : o->components)
      if (!c->removed_ && c->typeName() == type) return c.get();
  return nullptr;
}

// ---------------------------------------------------------------- steps

void Engine::runStep(Component& c, std::string_view step) {
  // A component that does not know the step is passed over without an error or a trace.
  const StepEntry* e = c.findStep(step);
  if (!e) return;
  if (trace_.enabled()) trace_.event("step", {{"script", c.typeName()}, {"step", step}});
  ++stepsRun_;
  // Recorded before the call, so these name the step being run; a step that runs another leaves
  // the inner one's names behind.
  lastStep_ = e->name;
  lastScript_ = c.typeName();
  e->call(c);
}

void Engine::runStep(ObjectId target, std::string_view step) {
  Object* o = world_.get(target);
  if (!o || step.empty()) return;
  // On the stack: steps run steps, and a frame should not allocate for it.
  constexpr std::size_t kMost = 16;
  Component* list[kMost];
  std::size_t n = 0;
  // Gathers the components that know the step before running any, as a step may attach others. At
  // most 16 are run; those beyond that are left out.
  for (auto& c : o->components)
    if (n < kMost && !c->removed_ && c->findStep(step)) list[n++] = c.get();
  for (std::size_t i = 0; i < n; ++i)
    if (!list[i]->removed_) runStep(*list[i], step);
}

void Engine::after(Component& owner, float seconds, std::string_view step) {
  // Counted in game time: 2 s asked for at 10 s falls due at 12 s, and an ad in between postpones
  // it in real time.
  timers_.push_back({&owner, clock_.t + seconds, step});
}

void Engine::routine(Component& owner, Wait wait, float seconds, std::function<void()> then) {
  Routine r{&owner, wait, 0, std::move(then), clock_.frame};
  // The deadline is set on the clock that the wait is measured by. An end-of-frame wait ignores it
  // and goes by the frame number stored above.
  r.due = (wait == Wait::realSeconds ? realTime_ : clock_.t) + seconds;
  routines_.push_back(std::move(r));
}

// ---------------------------------------------------------------- scenes

void Engine::unloadScene() {
  // Persistent roots are spared with everything below them. The tweens and particles of erased
  // objects are cleared afterwards, once it is known which ids are dead.
  std::vector<ObjectId> roots;
  world_.forEach([&](ObjectId id, Object& o) {
    if (!o.parent.valid() && !o.persistent) roots.push_back(id);
  });
  for (ObjectId id : roots) destroyTree(id);
  tweens_.dropDead();
  particles_.dropDead(world_);
  toDestroy_.clear();
  touching_.clear();
}

bool Engine::loadScene(int index) {
  std::string error;
  if (loader_.sceneCount() == 0 && !loader_.loadBuildList(error)) {
    log_.error(error);
    failed_ = true;
    return false;
  }
  // The new scene is parsed in full before the old one is touched, so a failure leaves the current
  // scene running.
  auto def = loader_.parse(index, registry_, particles_, error);
  if (!def) {
    log_.error(error);
    failed_ = true;
    return false;
  }
  // The scene number is negative until the first load, so there is nothing to report leaving then.
  if (beforeLoad && clock_.scene >= 0) beforeLoad(clock_.scene, index);
  unloadScene();
  clock_.scene = index;
  if (trace_.enabled()) trace_.event("load_scene", {{"index", index}});

  std::vector<ObjectId> made;
  std::vector<std::pair<ObjectId, ObjectDef*>> stack;
  // Pushed in reverse so that the stack yields file order, parents before children. For A with
  // children B and C, followed by D, the order made is A, B, C, D.
  for (auto it = def->objects.rbegin(); it != def->objects.rend(); ++it) stack.emplace_back(ObjectId{}, &*it);
  while (!stack.empty()) {
    auto [parent, od] = stack.back();
    stack.pop_back();
    const ObjectId id = world_.create(od->object.name, parent);
    Object& o = *world_.get(id);
    // The assignment below overwrites the whole object, so what create() set up, its scene order
    // and links, is saved and put back.
    const auto order = o.sceneOrder;
    const auto kids = o.children;
    o = std::move(od->object);
    o.sceneOrder = order;
    o.parent = parent;
    o.children = kids;
    for (auto& c : od->components) {
      c->engine_ = this;
      c->self_ = id;
      world_.get(id)->components.push_back(std::move(c));
    }
    made.push_back(id);
    for (auto it = od->children.rbegin(); it != od->children.rend(); ++it) stack.emplace_back(id, &*it);
  }
  // Set-up before the scene starts; a component may destroy its object here.
  for (ObjectId id : made) {
    // Walks by index and looks the object up each time, because awake() may attach components or
    // destroy the object. One attached that way is already awake and is skipped here, so it is not
    // entered twice in live_.
    for (std::size_t k = 0;; ++k) {
      Object* o = world_.get(id);
      if (!o || k >= o->components.size()) break;
      Component* c = o->components[k].get();
      if (c->awoken_ || c->removed_) continue;
      c->awoken_ = true;
      c->awake();
      if (world_.get(id) && !c->removed_) {
        live_.push_back(c);
        toStart_.push_back(c);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------- input and camera

ObjectId Engine::camera() const { return world_.find("stageCamera"); }

void Engine::setViewport(Viewport v) {
  // Keeps the pointer over the same point of the view when the viewport changes, by going through
  // view coordinates with the old view and back with the new one.
  const Vec2 under = view_.fromScreen(pointer_);
  view_ = View::of(v);
  pointer_ = view_.toScreen(under.x, under.y);
}

Vec3 Engine::cameraPosition() const { return world_.worldPosition(camera()); }

Vec3 Engine::screenToWorld(Vec2 s) const {
  // View coordinates are relative to the camera: with the camera at x 10, a touch 2 units right of
  // its centre is at x 12.
  const Vec3 cam = cameraPosition();
  const Vec2 d = view_.fromScreen(s);
  return {cam.x + d.x, cam.y + d.y, 0};
}

Vec2 Engine::worldToScreen(Vec3 w) const {
  const Vec3 cam = cameraPosition();
  return view_.toScreen(w.x - cam.x, w.y - cam.y);
}

// Finds the object on top at a point. The higher sorting order wins, and on equal orders the later
// one in the scene; something with neither sprite nor text counts as order 0. Points on the edge
// of an area are inside it.
ObjectId Engine::hitTest(Vec3 p) const {
  // A touch on a hit area as drawn wins; only a touch that meets none goes to
  // an area widened to a fingertip, so a widened area never steals a touch.
  for (const bool widened : {false, true}) {
    ObjectId best;
    int bestOrder = 0;
    std::uint64_t bestScene = 0;
    const_cast<World&>(world_).forEach([&](ObjectId id, Object& o) {
      if (!o.hitArea || !o.hitArea->enabled || !world_.activeInHierarchy(id)) return;
      // A hidden piece (alpha 0) must not catch the touch meant for what is under it.
      if (o.sprite && o.sprite->color.a <= 0.01f) return;
      const Transform2D t = world_.worldTransform(id);
      // Testing in the object's own space keeps a turned or scaled area exact, without the looser
      // upright box that contacts use.
      const Vec3 local = t.inverse(p);
      const HitArea& h = *o.hitArea;
      Vec2 half = h.size * 0.5f;
      if (widened) {
        // A scale of 0 would divide by zero below. Written as a negated comparison, the test turns
        // away NaN as well.
        if (!(std::abs(t.scale.x) > 0) || !(std::abs(t.scale.y) > 0)) return;
        // The smallest touch size is meant in world units, so it is divided by the scale: at scale
        // 0.5 the local half width has to be twice as large.
        half.x = std::max(half.x, kMinTouchSide * 0.5f / std::abs(t.scale.x));
        half.y = std::max(half.y, kMinTouchSide * 0.5f / std::abs(t.scale.y));
      }
      if (std::abs(local.x - h.offset.x) > half.x || std::abs(local.y - h.offset.y) > half.y) return;
      const int order = o.sprite ? o.sprite->order : (o.text ? o.text->order : 0);
      if (!best.valid() || order > bestOrder || (order == bestOrder && o.sceneOrder > bestScene)) {
        best = id;
        bestOrder = order;
        bestScene = o.sceneOrder;
      }
    });
    if (best.valid()) return best;
  }
  return {};
}

// ---------------------------------------------------------------- device services

void Engine::playSound(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->sound) return;
  if (trace_.enabled()) trace_.event("sound", {{"object", o->name}, {"action", "play"}});
  audio_.play(id, *o->sound);
}

void Engine::stopSound(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->sound) return;
  if (trace_.enabled()) trace_.event("sound", {{"object", o->name}, {"action", "stop"}});
  audio_.stop(id);
}

void Engine::startParticles(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->particles) return;
  if (trace_.enabled()) trace_.event("particles", {{"object", o->name}, {"action", "start"}});
  // Started with the current game time, the same clock that frame() passes to the particle update.
  particles_.start(world_, id, clock_.t);
}

void Engine::stopParticles(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->particles) return;
  if (trace_.enabled()) trace_.event("particles", {{"object", o->name}, {"action", "stop"}});
  particles_.stop(id);
}

void Engine::setButtonEnabled(ObjectId id, bool on) {
  Object* o = world_.get(id);
  if (!o || !o->button) return;
  // Switching a button off while a finger is on it also cancels the click, since deliverPointer
  // tests this again at the release.
  o->button->enabled = on;
  if (trace_.enabled()) trace_.event("button", {{"object", o->name}, {"enabled", on}});
}

void Engine::openUrl(const std::string& url) {
  if (trace_.enabled()) trace_.event("open_url", {{"url", url}});
  device_.openUrl(url);
}

void Engine::quit() {
  if (trace_.enabled()) trace_.event("quit", nlohmann::ordered_json::object());
  // The flag is set before the device is told, so it already holds during that call.
  quit_ = true;
  device_.quit();
}

}  // namespace bah
