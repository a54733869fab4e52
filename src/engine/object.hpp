#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace bah {

class Component;

// Index plus generation: a handle kept across frames reads as gone once its
// object is destroyed or its scene is unloaded.
struct ObjectId {
  std::uint32_t index = UINT32_MAX;
  std::uint32_t gen = 0;
  bool valid() const { return index != UINT32_MAX; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

struct Sprite {
  std::string picture;     // file under assets/sprites
  Vec2 size{1, 1};         // world units
  Vec2 pivot{0.5f, 0.5f};  // fraction of the size from the top-left corner
  Color color;
  int order = 0;          // higher draws on top
  float sliceBorder = 0;  // > 0: resizable, ends of this width (world units) keep their shape
  bool tiled = false;     // picture repeats across the size instead of stretching
  Vec2 textureOffset{};   // in picture widths/heights, for scrolling
  float tilt = 0;         // degrees added when drawn only (a wobble): hit areas and positions ignore it
};

struct Text {
  std::string text;
  float height = 0.5f;  // world units
  Color color{0.2f, 0.15f, 0.1f, 1};
  int order = 0;
  float wrapWidth = 0;  // world units; 0 = one line
  // An edge drawn around each letter, so the words read on any background.
  float outline = 0;  // world units; 0 = none
  Color outlineColor{0.2f, 0.15f, 0.1f, 1};
};

struct SoundSource {
  std::string clip;  // file under assets/sounds
  bool loop = false;
  float volume = 1;
};

struct ParticleEmitter {
  std::string preset;  // name in assets/particles.json
  int order = 0;
};

// Toolkit button: a press runs `step` on the scripts of the object named `target`.
struct Button {
  std::string target;
  std::string step;
  bool enabled = true;
};

// Pointer hit area and 2D collider, a box in the object's own space.
struct HitArea {
  Vec2 size{1, 1};
  Vec2 offset{};
  bool enabled = true;
  bool trigger = false;  // reports contacts to its object's components
};

// What a tween's step reads and writes comes first: the world keeps it in
// the same cache line as the handle check.
struct Object {
  Vec3 position;  // local
  Vec3 rotation;  // local Euler angles, degrees
  Vec3 scale{1, 1, 1};
  ObjectId parent;
  std::uint32_t tweenCount = 0;  // kept by the tween system
  bool active = true;
  bool persistent = false;
  bool destroyPending = false;
  bool camera = false;

  std::string name;
  std::vector<ObjectId> children;
  std::uint64_t sceneOrder = 0;  // creation order; breaks drawing ties

  std::optional<Sprite> sprite;
  std::optional<Text> text;
  std::optional<SoundSource> sound;
  std::optional<ParticleEmitter> particles;
  std::optional<Button> button;
  std::optional<HitArea> hitArea;

  std::vector<std::unique_ptr<Component>> components;
};

}  // namespace bah
