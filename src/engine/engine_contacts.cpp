#include "engine/engine.hpp"

#include <algorithm>
#include <vector>

namespace bah {

namespace {
struct Box {
  float x0, y0, x1, y1;
};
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
    if (o.hitArea->trigger) triggers.push_back(id);
  });
  if (triggers.empty()) {
    touching_.clear();
    return;
  }
  std::vector<std::pair<ObjectId, ObjectId>> now;
  now.reserve(touching_.capacity());
  for (ObjectId t : triggers) {
    const Box a = worldBox(world_, t, *world_.get(t)->hitArea);
    for (ObjectId c : colliders) {
      if (c == t) continue;
      const Object* co = world_.get(c);
      if (!co) continue;
      const Box b = worldBox(world_, c, *co->hitArea);
      if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) now.emplace_back(t, c);
    }
  }
  for (auto& pair : now) {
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

}  // namespace bah
