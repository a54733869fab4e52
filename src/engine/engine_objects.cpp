#include "engine/engine.hpp"

#include <algorithm>

namespace bah {

void Engine::dropComponent(Component* c) {
  auto gone = [c](Component* x) { return x == c; };
  live_.erase(std::remove_if(live_.begin(), live_.end(), gone), live_.end());
  toStart_.erase(std::remove_if(toStart_.begin(), toStart_.end(), gone), toStart_.end());
  toRemove_.erase(std::remove_if(toRemove_.begin(), toRemove_.end(), gone), toRemove_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [c](const Timer& t) { return t.owner == c; }),
                timers_.end());
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [c](const Routine& r) { return r.owner == c; }),
                  routines_.end());
  for (Component*& s : scratch_)
    if (s == c) s = nullptr;
  scratch_.erase(std::remove(scratch_.begin(), scratch_.end(), nullptr), scratch_.end());
}

void Engine::destroyTree(ObjectId id) {
  Object* o = world_.get(id);
  if (!o) return;
  const std::vector<ObjectId> kids = o->children;
  for (ObjectId k : kids) destroyTree(k);
  o = world_.get(id);
  if (!o) return;
  std::vector<std::unique_ptr<Component>> comps;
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
  if (pressed_ == id) {
    pressed_ = {};
    held_ = false;
  }
  world_.erase(id);
}

void Engine::destroy(ObjectId id) {
  if (Object* o = world_.get(id)) {
    o->destroyPending = true;
    toDestroy_.push_back(id);
  }
}

void Engine::destroyNow(ObjectId id) { destroyTree(id); }

void Engine::keepAcrossLoads(ObjectId id) {
  Object* o = world_.get(id);
  if (!o) return;
  if (o->parent.valid()) world_.setParent(id, {});
  world_.get(id)->persistent = true;
}

void Engine::setActive(ObjectId id, bool on) {
  Object* o = world_.get(id);
  if (!o || o->active == on) return;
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
  raw->awake();
  if (!world_.get(id) || raw->removed_) return nullptr;  // it took itself (or its object) away
  live_.push_back(raw);
  toStart_.push_back(raw);
  return raw;
}

void Engine::remove(Component* c) {
  if (!c || c->removed_) return;
  c->removed_ = true;
  toRemove_.push_back(c);
}

Component* Engine::script(ObjectId id, std::string_view type) {
  if (Object* o = world_.get(id))
    for (auto& c : o->components)
      if (!c->removed_ && c->typeName() == type) return c.get();
  return nullptr;
}

}  // namespace bah
