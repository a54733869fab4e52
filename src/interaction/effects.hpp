#pragma once
// Small components that scene objects carry to animate themselves or to react
// to the pointer or to contact. Each works from the moment its object is in a scene.
#include "engine/registry.hpp"
#include "engine/script.hpp"
#include "interaction/pointer_drag.hpp"

namespace bah {

// Blinks: 0.2 s in the scene's colour, then 0.2 s shown, 0.2 s hidden, for ever.
class ReadyEffect final : public Script {
  BAH_COMPONENT(ReadyEffect)
  void start() override { blink(); }
  static constexpr float kBeat = 0.2f;  // seconds

 private:
  void blink();
};

// Spins clockwise at 45° a second; each cycle ends at -720 and jumps back.
class LoopRotate final : public Script {
  BAH_COMPONENT(LoopRotate)
  void start() override;
};

// Turns slowly clockwise (20° a second) for about twelve minutes, then stops.
class Rotation final : public Script {
  BAH_COMPONENT(Rotation)
  void start() override;
};

// Turns its object with the pointer about its centre, keeping the grab angle.
class RotateAxix final : public Script {
  BAH_COMPONENT(RotateAxix)
  float baseAngle = 0;  // degrees: pointer direction minus the object's x axis, at the press

  void press() override;
  void drag() override;
  void configure(Fields& f) override;

 private:
  float pointerAngle() const;  // degrees, counter-clockwise from screen right
};

class ArrowEffect final : public Script {
  BAH_COMPONENT(ArrowEffect)
  void start() override;
};

class ScaleBtnEffect final : public Script {
  BAH_COMPONENT(ScaleBtnEffect)
  void start() override;
};

// Rocks between +5 and -5 degrees.
class ButtonEffect final : public Script {
  BAH_COMPONENT(ButtonEffect)
  void start() override;
};

// Hidden and shown for random spells of 0 to 1 s each.
class BlinkEffect final : public Script {
  BAH_COMPONENT(BlinkEffect)
  float time = 0;  // seconds, the current wait

  void start() override { blinkEffect(); }
  void configure(Fields& f) override;

 private:
  void blinkEffect();
  void wait(std::function<void()> then);
};

// Drifts along its own axes, `speed` × `direction` units a second.
class ScrollScript final : public Script {
  BAH_COMPONENT(ScrollScript)
  Vec2 speed{3, 0};
  Vec2 direction{-1, 0};

  void update() override;
  void configure(Fields& f) override;
};

// Scrolls its sprite's picture sideways with game time, and puts the offset
// back as it was found when it goes (disabled, removed or its scene left).
class bgScrollling final : public Script {
  BAH_COMPONENT(bgScrollling)
  float speed = 0;     // picture widths per second
  Vec2 savedOffset{};  // texture offset found at the start

  void start() override;
  void update() override;
  void onDisable() override { restore(); }
  void onDestroy() override { restore(); }
  void configure(Fields& f) override;

 private:
  void restore();
  bool saved_ = false;
};

// The bare drag: follows the pointer, no flags, zones, arrows or sounds.
class Drag final : public PointerDrag {
  BAH_COMPONENT(Drag)
  void press() override;
  void drag() override;
  void release() override;
};

// Swallows whatever enters its trigger area; known cracks start their particles.
class CollisionScript final : public Script {
  BAH_COMPONENT(CollisionScript)
  void triggerEnter(ObjectId other) override;
  bool wantsContacts() const override { return true; }
};

}  // namespace bah
