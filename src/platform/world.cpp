/*
 * Keeps objects in reusable slots and derives their place in the world from parent-relative
 * values. An id pairs a slot index with a generation, and get() rejects it once that slot has been
 * erased. The name index and the child lists store ids as well, so create, erase and setParent
 * have to update them together with the slots. A pointer from get() must not be held across
 * create(), which may grow the slot vector and move the objects.
 */
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/component.hpp"

namespace bah {

namespace {
Vec3 rotateZ(Vec3 v, float deg) {
  const float r = deg / kDegPerRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
// A zero scale cannot be undone; the result is 0 instead of infinity or NaN.
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

Vec3 Transform2D::apply(Vec3 local) const {
  Vec3 scaled{local.x * scale.x, local.y * scale.y, local.z * scale.z};
  return position + rotateZ(scaled, rotationZ);
}

// Undoes apply() in reverse order: position, rotation, then scale. With position (2, 0), 90
// degrees and scale 2, apply takes (1, 0) to (2, 2), and this returns (1, 0).
Vec3 Transform2D::inverse(Vec3 world) const {
  Vec3 v = rotateZ(world - position, -rotationZ);
  return {safeDiv(v.x, scale.x), safeDiv(v.y, scale.y), safeDiv(v.z, scale.z)};
}

ObjectId World::create(std::string name, ObjectId parent) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.alive = true;
  slot.object = Object{};
  slot.object.name = std::move(name);
  slot.object.sceneOrder = nextOrder_++;
  ObjectId id{index, slot.gen};
  byName_[slot.object.name].push_back(id);
  ++live_;
  if (Object* p = get(parent)) {
    slot.object.parent = parent;
    p->children.push_back(id);
  }
  return id;
}

Object* World::get(ObjectId id) {
  if (id.index >= slots_.size()) return nullptr;
  Slot& s = slots_[id.index];
  return (s.alive && s.gen == id.gen) ? &s.object : nullptr;
}

const Object* World::get(ObjectId id) const {
  return const_cast<World*>(this)->get(id);
}

ObjectId World::find(std::string_view name) const {
  auto it = byName_.find(name);
  if (it == byName_.end() || it->second.empty()) return {};
  return it->second.back();
}

void World::unindex(const std::string& name, ObjectId id) {
  auto it = byName_.find(name);
  if (it == byName_.end()) return;
  auto& v = it->second;
  // The remaining ids keep their creation order, which find() relies on when it takes the last as
  // the newest.
  v.erase(std::remove(v.begin(), v.end(), id), v.end());
  if (v.empty()) byName_.erase(it);
}

void World::erase(ObjectId id) {
  Object* o = get(id);
  if (!o) return;
  // Moved out first, because each child's erase edits this object's own child list.
  std::vector<ObjectId> kids = std::move(o->children);
  for (ObjectId k : kids) erase(k);
  o = get(id);
  if (Object* p = get(o->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
  }
  // Needs the name, so it must come before the slot's object is reset.
  unindex(o->name, id);
  Slot& s = slots_[id.index];
  s.alive = false;
  s.object = Object{};
  // Makes old ids fail in get(): once {3, 1} is erased, slot 3 is next handed out as {3, 2}.
  ++s.gen;
  free_.push_back(id.index);
  --live_;
}

Transform2D World::worldTransform(ObjectId id) const {
  const Object* o = get(id);
  if (!o) return {};
  Transform2D parent = o->parent.valid() ? worldTransform(o->parent) : Transform2D{};
  Transform2D t;
  t.position = parent.apply(o->position);
  t.rotationZ = parent.rotationZ + o->rotation.z;
  t.scale = {parent.scale.x * o->scale.x, parent.scale.y * o->scale.y, parent.scale.z * o->scale.z};
  return t;
}

Vec3 World::worldPosition(ObjectId id) const {
  const Object* o = get(id);
  if (!o) return {};
  if (!o->parent.valid()) return o->position;
  return worldTransform(o->parent).apply(o->position);
}

void World::setWorldPosition(ObjectId id, Vec3 world) {
  Object* o = get(id);
  if (!o) return;
  o->position = o->parent.valid() ? worldTransform(o->parent).inverse(world) : world;
}

void World::setParent(ObjectId id, ObjectId parent) {
  Object* o = get(id);
  if (!o || id == parent) return;
  for (ObjectId a = parent; a.valid(); a = get(a) ? get(a)->parent : ObjectId{})
    if (a == id) return;  // would make a cycle
  // Read before relinking, since it depends on the old parent.
  const Transform2D before = worldTransform(id);
  if (Object* old = get(o->parent)) {
    auto& c = old->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
  }
  Object* p = get(parent);
  o->parent = p ? parent : ObjectId{};
  if (p) p->children.push_back(id);
  const Transform2D up = p ? worldTransform(parent) : Transform2D{};
  // World x 5 under an unrotated parent at x 2 with scale 2 becomes local x 1.5.
  o->position = up.inverse(before.position);
  o->rotation.z = before.rotationZ - up.rotationZ;
  o->scale = {safeDiv(before.scale.x, up.scale.x), safeDiv(before.scale.y, up.scale.y),
              safeDiv(before.scale.z, up.scale.z)};
}

bool World::activeInHierarchy(ObjectId id) const {
  for (const Object* o = get(id); o; o = get(o->parent))
    if (!o->active) return false;
  // An unknown id skips the loop altogether and must not count as active.
  return get(id) != nullptr;
}

}  // namespace bah
