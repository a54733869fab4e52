#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"

namespace bah {

// A resolved transform: world = position + R(rotationZ) * (scale * local).
struct Transform2D {
  Vec3 position;
  float rotationZ = 0;  // degrees
  Vec3 scale{1, 1, 1};
  Vec3 apply(Vec3 local) const;
  Vec3 inverse(Vec3 world) const;
};

// Exact, case-sensitive names to objects; of several with one name the
// newest is found. Open addressing over a small array of keys that hold the
// answer and a name's first eight bytes: a lookup in a scene's few hundred
// names stays in the first-level cache, and only a longer name reads the
// rest of itself to confirm.
class NameIndex {
 public:
  ObjectId find(std::string_view name) const {
    if (keys_.empty()) return {};
    const Probe p(name);
    for (std::size_t i = p.hash & mask();; i = (i + 1) & mask()) {
      const Key& k = keys_[i];
      if (k.tag == 0) return {};
      if (p.matches(k) && (name.size() <= 8 || tailMatches(i, name))) return k.newest;
    }
  }
  void add(const std::string& name, ObjectId id);
  void remove(std::string_view name, ObjectId id);

 private:
  struct Key {
    std::uint32_t tag = 0;  // high half of the hash, never 0; 0: empty
    std::uint32_t size = 0;
    std::uint64_t head = 0;  // the name's first eight bytes, zero-padded
    ObjectId newest;
  };
  // What a name is looked up by, worked out once.
  struct Probe {
    std::uint64_t hash, head;
    std::uint32_t tag, size;
    explicit Probe(std::string_view s);
    bool matches(const Key& k) const { return k.tag == tag && k.size == size && k.head == head; }
  };
  struct Names {
    std::string name;
    std::vector<ObjectId> older;  // shadowed by the newest, oldest first
  };
  bool tailMatches(std::size_t i, std::string_view name) const {
    return std::memcmp(names_[i].name.data() + 8, name.data() + 8, name.size() - 8) == 0;
  }
  std::size_t mask() const { return keys_.size() - 1; }
  std::size_t slotOf(std::string_view name) const;  // keys_.size() if absent
  void grow();

  std::vector<Key> keys_;     // a power of two long, at most half full
  std::vector<Names> names_;  // beside keys_
  std::size_t used_ = 0;
};

// Short names (the game's are) take two overlapping loads and no loop.
inline NameIndex::Probe::Probe(std::string_view s) : size(static_cast<std::uint32_t>(s.size())) {
  auto load8 = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  };
  auto load4 = [](const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return std::uint64_t{w};
  };
  auto mix = [](std::uint64_t h) {
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
  };
  const char* p = s.data();
  const std::size_t n = s.size();
  if (n >= 8) head = load8(p);
  else if (n >= 4) head = load4(p) | load4(p + n - 4) << (8 * (n - 4));
  else if (n > 0)
    head = std::uint64_t{static_cast<unsigned char>(p[0])} |
           std::uint64_t{static_cast<unsigned char>(p[n / 2])} << (8 * (n / 2)) |
           std::uint64_t{static_cast<unsigned char>(p[n - 1])} << (8 * (n - 1));
  else head = 0;
  std::uint64_t h = mix(head ^ (n * 0x9E3779B97F4A7C15ull));
  if (n > 8) {
    for (std::size_t i = 8; i + 8 < n; i += 8) h = mix(h ^ load8(p + i));
    h = mix(h ^ load8(p + n - 8));
  }
  hash = h;
  tag = static_cast<std::uint32_t>(h >> 32) | 1;
}

// Owns every object. When several share a name the newest wins, so a
// scene's own object shadows a persistent one of the same name.
class World {
  // An object starts a cache line, so a tween's step reads and writes one
  // line of it (its transform and parent come first).
  struct alignas(64) Slot {
    Object object;
  };
  // A world of many thousand objects is walked one line an object, a page
  // every eight: it asks for huge pages, so the walk does not wait on the
  // address translation more than on the memory.
  template <class T>
  struct PageAllocator {
    using value_type = T;
    PageAllocator() = default;
    template <class U>
    PageAllocator(const PageAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateBytes(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) { freeBytes(p, n * sizeof(T), alignof(T)); }
    friend bool operator==(const PageAllocator&, const PageAllocator&) { return true; }
  };
  static void* allocateBytes(std::size_t bytes, std::size_t align);
  static void freeBytes(void* p, std::size_t bytes, std::size_t align);

 public:
  ObjectId create(std::string name, ObjectId parent = {});
  // The handle check reads a dense array of stamps, sixteen objects a cache
  // line, and never the object's own storage.
  Object* get(ObjectId id) {
    return id.index < stamps_.size() && stamps_[id.index] == id.gen ? &slots_[id.index].object : nullptr;
  }
  const Object* get(ObjectId id) const { return const_cast<World*>(this)->get(id); }
  // get(), and a request for the cache line that a transform write will
  // touch, for a loop that creates and erases nothing: the arrays' addresses
  // stay in registers rather than being read again for every object.
  class Lookup {
   public:
    Object* get(ObjectId id) const {
      return id.index < size_ && stamps_[id.index] == id.gen ? &slots_[id.index].object : nullptr;
    }
    void prefetch(ObjectId id) const {
      if (id.index < size_) __builtin_prefetch(&slots_[id.index], 1);
    }

   private:
    friend class World;
    Lookup(const std::uint32_t* stamps, Slot* slots, std::size_t size) : stamps_(stamps), slots_(slots), size_(size) {}
    const std::uint32_t* stamps_;
    Slot* slots_;
    std::size_t size_;
  };
  Lookup lookup() { return {stamps_.data(), slots_.data(), stamps_.size()}; }
  ObjectId find(std::string_view name) const { return byName_.find(name); }
  Object* findObject(std::string_view name) { return get(find(name)); }

  // Removes the object and its children now. Components must already be gone.
  void erase(ObjectId id);
  template <class F>
  void forEach(F&& f) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (stamps_[i] & 1) f(ObjectId{i, stamps_[i]}, slots_[i].object);
  }
  std::size_t size() const { return live_; }

  Transform2D worldTransform(ObjectId id) const;
  Vec3 worldPosition(ObjectId id) const;
  void setWorldPosition(ObjectId id, Vec3 world);
  // Keeps the world position (and, in 2D, rotation and scale) at this moment.
  void setParent(ObjectId id, ObjectId parent);
  // Active and every ancestor active.
  bool activeInHierarchy(ObjectId id) const;

 private:
  std::vector<Slot, PageAllocator<Slot>> slots_;
  // Beside slots_: odd while the slot holds an object, and then the
  // generation of its handles; each create and erase moves it on by one.
  std::vector<std::uint32_t> stamps_;
  std::vector<std::uint32_t> free_;
  NameIndex byName_;
  std::uint64_t nextOrder_ = 0;
  std::size_t live_ = 0;
};

}  // namespace bah
