#pragma once
// The services the engine holds: what every back end provides (the device, its
// network and sound: engine/backend.hpp, implemented by backends/sdl/,
// backends/web/ and backends/headless/), and what the game plugs in above
// them (an Overlay). Engine::provide holds any other by its type.
#include "engine/backend.hpp"
#include "engine/math.hpp"
#include "engine/screen_shapes.hpp"
#include "engine/view.hpp"

namespace bah {

// Something shown over the game by a third party (a strip along an edge, or a
// full-screen view that takes the taps while it is up): while it blocks the
// game, the game beneath gets no input and its time stands still, and it
// covers the whole screen. The engine asks it first thing every frame; the
// renderers draw what it lays out, whatever it is.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual void update(double realDt) = 0;  // every frame, held or not; unscaled seconds
  virtual bool blocksGame() const = 0;
  // A release while it blocks the game, in screen pixels.
  virtual void tap(Vec2 screen) = 0;
  // Appends what the renderer draws for it this frame, laid out on `screen`
  // (target pixels, y down); one that draws its own views adds nothing.
  virtual void draw(const Viewport& /*screen*/, ScreenShapes& /*out*/) const {}
};

}  // namespace bah
