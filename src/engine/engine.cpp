#include "engine/engine.hpp"

#include <algorithm>

#include "engine/files.hpp"
#include "engine/trace.hpp"

namespace bah {

Engine::Engine(Device& device, AudioOut& audio, std::string assetsRoot)
    : device_(device),
      audio_(audio),
      log_(clock_),
      trace_(std::make_unique<Trace>(clock_)),
      tweens_(world_, &Engine::runStepThunk, this),
      loader_(std::move(assetsRoot)),
      network_(&device_) {
  tweens_.reserve(256);
  timers_.reserve(32);
  routines_.reserve(32);
  scratch_.reserve(256);
  std::string full, error;
  if (loader_.resolve("particles.json", full) && !particles_.loadPresets(full, error)) {
    // Only a broken file is an error; a folder without presets is fine.
    if (checkRegularFile(full, kMaxDataFile) != "is missing") {
      log_.error(error);
      failed_ = true;
    }
  }
}

Engine::~Engine() {
  // Components may talk to the engine while they go: destroy them first.
  std::vector<ObjectId> all;
  world_.forEach([&](ObjectId id, Object& o) {
    if (!o.parent.valid()) all.push_back(id);
  });
  for (ObjectId id : all) destroyTree(id);
}

void Engine::runStepThunk(void* self, ObjectId target, std::string_view step) {
  static_cast<Engine*>(self)->runStep(target, step);
}

// ---------------------------------------------------------------- the loop

void Engine::frame(float dt, float realDt) {
  if (overlay_) {
    overlay_->update(realDt);
    if (overlay_->blocksGame()) return holdUnderOverlay(realDt);
  }
  dt_ = dt;
  ++clock_.frame;
  clock_.t += dt;
  realTime_ += realDt;
  backThisFrame_ = backQueued_;
  backQueued_ = false;
  tweens_.frameBegins();  // what start, pointer and update issue lasts its full time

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

// As on a phone: the overlay takes the taps and the game's time stands still.
void Engine::holdUnderOverlay(float realDt) {
  realTime_ += realDt;
  for (const PointerEvent& ev : pointerQueue_)
    if (ev.kind == PointerEvent::up) overlay_->tap(ev.screen);
  pointerQueue_.clear();
  held_ = false;
  pressed_ = {};
  backQueued_ = false;
}

void Engine::updateComponents() {
  scratch_.clear();
  for (Component* c : live_)
    if (c->started_ && c->enabled_ && !c->removed_) scratch_.push_back(c);
  // A component switched off earlier in this pass is skipped.
  for (Component* c : scratch_)
    if (!c->removed_ && c->enabled_ && world_.activeInHierarchy(c->self_)) c->update();
}

void Engine::endOfFrame() {
  runEndOfFrameRoutines();
  while (!toRemove_.empty()) {
    std::vector<Component*> list;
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
    pendingLoad_ = -1;
    loadScene(index);
  }
  if (onFrameEnd) onFrameEnd();
}

// ---------------------------------------------------------------- steps: the one path by name

void Engine::runStep(Component& script, std::string_view step, std::string_view by) {
  const StepEntry* e = script.findStep(step);
  if (!e) {
    if (!step.empty()) noSuchStep(by.empty() ? script.typeName() : by, "step", step, script.typeName());
    return;
  }
  if (trace_->enabled()) trace_->event("step", {{"script", script.typeName()}, {"step", step}});
  ++stepsRun_;
  lastStep_ = e->name;
  lastScript_ = script.typeName();
  e->call(script);
}

void Engine::runStep(ObjectId target, std::string_view step) {
  Object* o = world_.get(target);
  if (!o || step.empty()) return;
  // On the stack: steps run steps, and a frame should not allocate for it.
  constexpr std::size_t kMost = 16;
  Component* list[kMost];
  std::size_t n = 0;
  for (auto& c : o->components)
    if (n < kMost && !c->removed_ && c->findStep(step)) list[n++] = c.get();
  for (std::size_t i = 0; i < n; ++i)
    if (!list[i]->removed_) runStep(*list[i], step);
}

bool Engine::expectStep(ObjectId target, std::string_view step, std::string_view by) {
  const Object* o = world_.get(target);
  if (!o || step.empty()) return true;
  for (const auto& c : o->components)
    if (!c->removed_ && c->findStep(step)) return true;
  noSuchStep(by, "completion step", step, "any script on \"" + o->name + "\"");
  return false;
}

// Nothing would take the step: without this the chain just stops, and
// someone waits for a scene that never goes on.
void Engine::noSuchStep(std::string_view by, std::string_view what, std::string_view step, std::string_view where) {
  log_.error(std::string(by) + ": " + std::string(what) + " \"" + std::string(step) + "\" is not a step of " +
             std::string(where));
  if (unknownStepFails) failed_ = true;
}

}  // namespace bah
