/*
 * Keeps objects in reusable slots, finds them by handle or name, and resolves their transforms
 * through the parent chain. Creating an object fills a slot, moves its stamp to an odd value, then
 * enters the name in the index and links the parent; erasing undoes all of this, children first.
 * Stored positions, rotations and scales are relative to the parent, so the world-space functions
 * compose or invert the ancestors' transforms on each call and cache nothing.
 */
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

#include "engine/component.hpp"

namespace bah {

namespace {
Vec3 rotateZ(Vec3 v, float deg) {
  const float r = deg / kDegPerRad;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }
}  // namespace

Vec3 Transform2D::apply(Vec3 local) const {
  Vec3 scaled{local.x * scale.x, local.y * scale.y, local.z * scale.z};
  return position + rotateZ(scaled, rotationZ);
}

// Undoes apply() in reverse order: position, rotation, then scale. With position (1, 0), 90
// degrees and scale 2, local (1, 0) maps to (1, 2) and back. An axis of zero scale has no inverse
// and yields 0.
Vec3 Transform2D::inverse(Vec3 world) const {
  Vec3 v = rotateZ(world - position, -rotationZ);
  return {safeDiv(v.x, scale.x), safeDiv(v.y, scale.y), safeDiv(v.z, scale.z)};
}

void NameIndex::grow() {
  std::vector<Key> oldKeys(keys_.empty() ? 16 : keys_.size() * 2);
  std::vector<Names> oldNames(oldKeys.size());
  oldKeys.swap(keys_);
  oldNames.swap(names_);
  // A key keeps only part of its hash, so each name is hashed again for the new mask. Names are
  // already unique here, so the first empty slot will do.
  for (std::size_t j = 0; j < oldKeys.size(); ++j) {
    if (oldKeys[j].tag == 0) continue;
    std::size_t i = Probe(oldNames[j].name).hash & mask();
    while (keys_[i].tag != 0) i = (i + 1) & mask();
    keys_[i] = oldKeys[j];
    names_[i] = std::move(oldNames[j]);
  }
}

// Needs a non-empty table, since mask() would wrap at size 0. The search ends because at least
// half the keys are empty.
std::size_t NameIndex::slotOf(std::string_view name) const {
  const Probe p(name);
  for (std::size_t i = p.hash & mask();; i = (i + 1) & mask()) {
    if (keys_[i].tag == 0) return keys_.size();
    if (p.matches(keys_[i]) && names_[i].name == name) return i;
  }
}

void NameIndex::add(const std::string& name, ObjectId id) {
  // Growing comes first, as it moves every slot. 16 keys take 8 distinct names; the ninth doubles
  // the table to 32.
  if ((used_ + 1) * 2 > keys_.size()) grow();
  const Probe p(name);
  std::size_t i = p.hash & mask();
  for (; keys_[i].tag != 0; i = (i + 1) & mask()) {
    if (p.matches(keys_[i]) && names_[i].name == name) {
      names_[i].older.push_back(keys_[i].newest);
      keys_[i].newest = id;
      return;
    }
  }
  keys_[i] = {p.tag, p.size, p.head, id};
  names_[i].name = name;
  ++used_;
}

void NameIndex::remove(std::string_view name, ObjectId id) {
  if (keys_.empty()) return;
  const std::size_t i = slotOf(name);
  if (i == keys_.size()) return;
  auto& older = names_[i].older;
  if (keys_[i].newest != id) {
    older.erase(std::remove(older.begin(), older.end(), id), older.end());
    return;
  }
  if (!older.empty()) {
    keys_[i].newest = older.back();
    older.pop_back();
    return;
  }
  // Linear probing without tombstones: later keys that may move back into
  // the hole do, so every lookup still stops at the first empty key.
  std::size_t hole = i;
  for (std::size_t j = (i + 1) & mask(); keys_[j].tag != 0; j = (j + 1) & mask()) {
    const std::size_t home = Probe(names_[j].name).hash & mask();
    // A key may move back only if its home is not past the hole. With the hole at 3 and a key at
    // 5, home 3 moves (2 >= 2) but home 4 stays (1 < 2). Masking keeps the distances right across
    // the table's end.
    if (((j - home) & mask()) >= ((j - hole) & mask())) {
      keys_[hole] = keys_[j];
      names_[hole] = std::move(names_[j]);
      hole = j;
    }
  }
  keys_[hole] = Key{};
  names_[hole] = Names{};
  --used_;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
}
#endif

void* World::allocateBytes(std::size_t bytes, std::size_t align) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (bytes >= kHugePage) {
    // aligned_alloc gets a multiple of the alignment: 5 MiB becomes 6 MiB.
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(kHugePage, whole);
    if (!p) throw std::bad_alloc();
    madvise(p, whole, MADV_HUGEPAGE);  // a hint: without it the pages are small, nothing more
    return p;
  }
#endif
  return ::operator new (bytes, std::align_val_t{align});
}

void World::freeBytes(void* p, [[maybe_unused]] std::size_t bytes, std::size_t align) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // Must make the same choice as allocateBytes() for the same byte count, because the two kinds of
  // memory are released differently.
  if (bytes >= kHugePage) {
    std::free(p);
    return;
  }
#endif
  ::operator delete (p, std::align_val_t{align});
}

ObjectId World::create(std::string name, ObjectId parent) {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
    stamps_.push_back(0);
  }
  Slot& slot = slots_[index];
  slot.object = Object{};
  slot.object.name = std::move(name);
  slot.object.sceneOrder = nextOrder_++;
  // A new slot's stamp goes 0 to 1, erase makes it 2, and reuse makes it 3, so a handle of
  // generation 1 no longer matches.
  const ObjectId id{index, ++stamps_[index]};
  byName_.add(slot.object.name, id);
  ++live_;
  if (Object* p = get(parent)) {
    slot.object.parent = parent;
    p->children.push_back(id);
  }
  return id;
}

void World::erase(ObjectId id) {
  Object* o = get(id);
  if (!o) return;
  // Taken out first, because each child's erase removes its id from this object's list, which
  // would disturb the loop.
  std::vector<ObjectId> kids = std::move(o->children);
  for (ObjectId k : kids) erase(k);
  o = get(id);
  if (Object* p = get(o->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
  }
  byName_.remove(o->name, id);
  slots_[id.index].object = Object{};
  ++stamps_[id.index];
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
  // Measured while the old parent is still linked; the local values below are solved from it. A
  // world rotation of 90 under a parent at 30 becomes a local 60.
  const Transform2D before = worldTransform(id);
  if (Object* old = get(o->parent)) {
    auto& c = old->children;
    c.erase(std::remove(c.begin(), c.end(), id), c.end());
  }
  Object* p = get(parent);
  o->parent = p ? parent : ObjectId{};
  if (p) p->children.push_back(id);
  const Transform2D up = p ? worldTransform(parent) : Transform2D{};
  o->position = up.inverse(before.position);
  o->rotation.z = before.rotationZ - up.rotationZ;
  o->scale = {safeDiv(before.scale.x, up.scale.x), safeDiv(before.scale.y, up.scale.y),
              safeDiv(before.scale.z, up.scale.z)};
}

bool World::activeInHierarchy(ObjectId id) const {
  for (const Object* o = get(id); o; o = get(o->parent))
    if (!o->active) return false;
  // The loop also falls through at once for a dead id, which must not count as active.
  return get(id) != nullptr;
}

}  // namespace bah
