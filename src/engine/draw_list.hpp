#pragma once
// What a back end draws this frame and in which order: every visible sprite,
// text and particle emitter, by sorting order, then scene order, and on one
// object sprite before text before particles, then what the overlay shows.
// Walked here for every back end, so they draw the same picture; a back end
// paints the primitives (Painter, engine/backend.hpp).
#include <cstdint>
#include <string_view>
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

// One painter call of a world item, recorded so that the frame can choose
// what goes in the kept picture before anything is painted.
struct PaintCall {
  enum Kind : std::uint8_t { picture, raster, quad, text };
  Kind kind = quad;
  bool ok = true;           // picture, raster: the painter's answer; text: measured
  std::string_view name;    // picture: its name (the sprite's own string, alive all frame)
  float w = 0, h = 0;       // picture: its natural size; raster: w is the side; text: half its size
  ScreenAffine a{};         // quad, text
  SpriteQuad q{};           // quad
  Color tint{};             // quad
  const Text* t = nullptr;  // text
};

// A world item of this frame as painted: its calls, a hash of everything
// they paint (equal hashes, equal pixels), where on the target they land.
struct PaintedItem {
  std::uint32_t first = 0, count = 0;  // into FrameScratch::calls
  std::uint64_t hash = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // target pixels, y down; all of it when unknown
  int order = 0;
  std::uint32_t slot = 0;   // into FrameScratch::before, when it may be kept
  bool still = false;       // painted the same for a while
  bool kept = false;        // in the kept picture this frame
  bool patch = false;       // painted again in a changed box this frame
  std::uint64_t key = 0;    // the same item from frame to frame: its object and kind, or its emitter
  std::uint64_t place = 0;  // hash of its calls and its place in the order: what frames compare
};

// What a frame left on the target outside the kept picture: each item by
// key, with what it painted and its box (whole pixels, [x0,x1) × [y0,y1)).
struct ShownItem {
  std::uint64_t key = 0, place = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// An item's hash the frame before, by object slot and kind.
struct PaintedBefore {
  std::uint32_t gen = 0;
  std::uint64_t hash = 0;
  std::uint64_t frame = 0;    // the frame it was painted in
  std::uint32_t sameFor = 0;  // frames it has been painted the same
  bool moved = false;         // changed since it appeared, or left out for what passed over it
  bool whole = false;         // every picture it asked for was there
};

// What the walk keeps between frames, so a steady frame does not allocate.
struct FrameScratch {
  std::vector<DrawItem> items;
  ScreenShapes shapes;
  SpriteLayout layout;
  // Draw what stood still once into the painter's kept picture and show that
  // again (false: every item painted every frame, as a painter without a kept
  // picture does anyway).
  bool keepStill = true;
  bool keepRefused = false;  // the painter has no kept picture: stop recording
  std::vector<PaintCall> calls;
  std::vector<PaintedItem> painted;
  std::vector<std::uint32_t> painting;  // indices of the painted items not kept
  std::vector<PaintedBefore> before;    // [slot * 2 + kind]
  std::uint64_t frame = 0;
  Vec3 camera{};               // where the camera was last frame
  std::uint64_t keptHash = 0;  // what the kept picture holds; 0: nothing
  int keptItems = 0;           // how many items it holds (tests, benchmarks)
  // Its items by key with their boxes, as it was drawn last, at that size;
  // and this frame's, to mend it where the two differ.
  std::vector<ShownItem> keptShown, keptNow;
  Viewport keptOn{0, 0};
  std::vector<PixelBox> mendBoxes;  // where it was mended this frame
  int mended = -1;                  // how many boxes; -1: not mended (tests, benchmarks)
  // The overlay's shapes this frame as one item (no calls; its own hash and box).
  PaintedItem overlay;
  // What is on the target now, for a painter that keeps its target: the
  // kept picture shown under it (0: none) at this size, and the rest.
  std::uint64_t shownKept = 0;
  Viewport shownOn{0, 0};
  std::vector<ShownItem> shown, shownNow;
  std::vector<PixelBox> changed;  // this frame's boxes painted again
  std::vector<char> inside;       // [shownNow]: reaches into them (uncut)
  // Boxes painted this frame where only they changed; -1: the whole target.
  int patches = -1;
};

// One whole frame of the engine's world for a target of `target` pixels,
// through `painter`: clear, then each item in order (sprites as picture
// quads, off-target ones skipped before their picture is asked for; texts;
// particles as picture quads), and the overlay's shapes over them (under the
// items from kOverOverlayOrder up when overlayUnderGate). Returns the number
// of items walked.
//
// With scratch.keepStill the items that were painted the same the frame
// before, and that no changing item drawn before them overlaps (so taking
// them out of order changes no pixel), go into the painter's kept picture
// once: keepBegin, clear, those items, keepEnd; where the painter clips
// exactly and only a few of them changed since, it is mended instead, in
// boxes round those (keepMend, then per box clip, clear and the kept items
// reaching into it). A frame whose still items are the ones kept then shows
// the kept picture (showKept) and paints only the others, in order, with
// the overlay at its place. On a painter that keeps
// its target (keepsTarget), a frame with the same kept picture paints only
// boxes round what changed since the last: each box from the kept picture
// up, with every item that reaches into it: cut at the box's edge where the
// painter clips exactly (clipsExactly), else the box grown to hold them
// whole.
int drawFrame(Engine& engine, Viewport target, Painter& painter, FrameScratch& scratch);

// The pixel size a picture is rasterised at for a shown size: rounded up to
// one of eight steps per octave, so a pulsing sprite is not rasterised anew
// every frame.
int pictureBucket(float px, int cap = 2048);

}  // namespace bah
