#pragma once
// What a back end draws this frame and in which order: every visible sprite,
// text and particle emitter, by sorting order, then scene order, and on one
// object sprite before text before particles, then what the overlay shows.
// Walked here for every back end, so they draw the same picture; a back end
// paints the primitives (Painter, engine/backend.hpp).
#include <cstdint>
#include <vector>

#include "engine/backend.hpp"
#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/screen_shapes.hpp"
#include "engine/sprite_layout.hpp"

namespace bah {

struct DrawItem {
  enum Kind : std::uint32_t { sprite = 0, text = 1, particles = 2 };
  int order;
  std::uint64_t sceneOrder;
  Kind kind;
  std::uint32_t index;  // object slot, or emitter index for particles
  std::uint32_t gen;
  ObjectId object() const { return {index, gen}; }
};

// Fills `out` (kept between frames, so a steady frame does not allocate).
void collectDrawList(Engine& engine, std::vector<DrawItem>& out);

// From this sorting order up (the grown-ups' gate and its shade) the world is
// drawn over the overlay's strip, so the shade dims the strip too.
inline constexpr int kOverOverlayOrder = 900;

// Whether this frame the overlay's shapes go under the world's items from
// kOverOverlayOrder up: with safe controls on and the overlay not blocking
// the game (then it covers everything).
bool overlayUnderGate(Engine& engine);

// The frame's list, collected into `items`, handed to a back end in order:
// sprite(id, Sprite&), text(id, Text&), particles(ParticleEmitter&);
// before each, reach(its sorting order).
template <class OnSprite, class OnText, class OnParticles, class OnOrder>
void drawInOrder(Engine& engine, std::vector<DrawItem>& items, OnSprite&& sprite, OnText&& text,
                 OnParticles&& particles, OnOrder&& reach) {
  collectDrawList(engine, items);
  const auto& emitters = engine.particles().emitters();
  World& world = engine.world();
  for (const DrawItem& it : items) {
    reach(it.order);
    if (it.kind == DrawItem::particles) {
      particles(emitters[it.index]);
      continue;
    }
    const Object* o = world.get(it.object());
    if (it.kind == DrawItem::sprite) sprite(it.object(), *o->sprite);
    else text(it.object(), *o->text);
  }
}

template <class OnSprite, class OnText, class OnParticles>
void drawInOrder(Engine& engine, std::vector<DrawItem>& items, OnSprite&& sprite, OnText&& text,
                 OnParticles&& particles) {
  drawInOrder(engine, items, sprite, text, particles, [](int) {});
}

// What the walk keeps between frames, so a steady frame does not allocate.
struct FrameScratch {
  std::vector<DrawItem> items;
  ScreenShapes shapes;
  SpriteLayout layout;
};

// One whole frame of the engine's world for a target of `target` pixels,
// through `painter`: clear, then each item in order (sprites as picture
// quads, off-target ones skipped before their picture is asked for; texts;
// particles as picture quads), and the overlay's shapes over them (under the
// items from kOverOverlayOrder up when overlayUnderGate). Returns the number
// of items walked.
int drawFrame(Engine& engine, Viewport target, Painter& painter, FrameScratch& scratch);

// The pixel size a picture is rasterised at for a shown size: rounded up to
// one of eight steps per octave, so a pulsing sprite is not rasterised anew
// every frame.
int pictureBucket(float px, int cap = 2048);

}  // namespace bah
