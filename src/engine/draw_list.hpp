#pragma once
// What a back end draws this frame and in which order: every visible sprite,
// text and particle emitter, by sorting order, then scene order, and on one
// object sprite before text before particles. Shared by every back end so
// they draw the same picture.
#include <cstdint>
#include <vector>

#include "engine/object.hpp"

namespace bah {

class Engine;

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

// The pixel size a picture is rasterised at for a shown size: rounded up to
// one of eight steps per octave, so a pulsing sprite is not rasterised anew
// every frame.
int pictureBucket(float px, int cap = 2048);

}  // namespace bah
