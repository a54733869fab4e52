#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.hpp"

namespace bah {

// A resolved transform: world = position + R(rotationZ) * (scale * local).
struct Transform2D {
  Vec3 position;
  float rotationZ = 0;  // degrees
  Vec3 scale{1, 1, 1};
  Vec3 apply(Vec3 local) const;
  Vec3 inverse(Vec3 world) const;
};

// Owns every object. Objects are found by exact, case-sensitive name; when
// several share a name the newest wins, so a scene's own object shadows a
// persistent one of the same name.
class World {
 public:
  ObjectId create(std::string name, ObjectId parent = {});
  Object* get(ObjectId id);
  const Object* get(ObjectId id) const;
  ObjectId find(std::string_view name) const;
  Object* findObject(std::string_view name) { return get(find(name)); }

  // Removes the object and its children now. Components must already be gone.
  void erase(ObjectId id);
  template <class F>
  void forEach(F&& f) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].alive) f(ObjectId{i, slots_[i].gen}, slots_[i].object);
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
  struct Slot {
    Object object;
    std::uint32_t gen = 1;
    bool alive = false;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void unindex(const std::string& name, ObjectId id);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::unordered_map<std::string, std::vector<ObjectId>, NameHash, std::equal_to<>> byName_;
  std::uint64_t nextOrder_ = 0;
  std::size_t live_ = 0;
};

}  // namespace bah
