/*
 * Animates scene objects and answers touches and contacts on them. Turning, rocking and pulsing
 * are handed to the tween system once, at the start. The blinking components instead queue an
 * engine routine whose last act is to queue the next. Scrolling is worked out afresh on each
 * update, and the pointer handlers move or turn their object from the angle or offset stored at
 * the press. A contact is answered by looking up the entering object's name in a fixed table.
 */
#include "interaction/effects.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/fields.hpp"

namespace bah {

namespace {

// Replaces the whole colour, so a tint given by the scene is lost at the first call. An object
// without a sprite is left alone.
void setOwnColor(Component& c, Color color) {
  if (Object* o = c.object(); o && o->sprite) o->sprite->color = color;
}

void turnZ(Component& c, float degrees) {
  if (Object* o = c.object()) o->rotation.z += degrees;
}

// Counter-clockwise turn that leaves z as it is: (1, 0) turned by 90 degrees becomes (0, 1).
Vec3 rotateZ(Vec3 v, float degrees) {
  const float r = degrees / kDegPerRad;
  const float cs = std::cos(r), sn = std::sin(r);
  return {v.x * cs - v.y * sn, v.x * sn + v.y * cs, v.z};
}

// The routine pass runs a routine added during it at once when its wait is
// 0; the next frame is what a wait of 0 means.
constexpr float kLeastWait = 1e-5f;

}  // namespace

// ---------------------------------------------------------------- ReadyEffect

void ReadyEffect::blink() {
  // Each round only queues the next one and returns, so the endless chain does not deepen the
  // stack. The routines belong to this component, and the engine drops them when it goes.
  engine().routine(*this, Engine::Wait::gameSeconds, kBeat, [this] {
    setOwnColor(*this, {1, 1, 1, 1});
    engine().routine(*this, Engine::Wait::gameSeconds, kBeat, [this] {
      setOwnColor(*this, {1, 1, 1, 0});
      blink();
    });
  });
}

// ---------------------------------------------------------------- spinning

void LoopRotate::start() {
  turnZ(*this, 0);
  // The shorter-direction rule makes this -720.
  tween(self(), TweenKind::rotate, {.z = -1080, .speed = 45, .ease = Ease::linear, .loop = Loop::loop});
}

void Rotation::start() {
  // The extra 5 degrees hardly change the length: some 14640 degrees at 20 a second take about 732
  // s.
  turnZ(*this, 5);
  // From 5 the shorter-direction rule makes this -14640.
  tween(self(), TweenKind::rotate, {.z = -15000, .speed = 20, .ease = Ease::linear});
}

void ButtonEffect::start() {
  // The start at +5 gives the ping-pong its other end. From a scene angle of 0 it covers 10
  // degrees each way, about 0.22 s at 45 a second.
  turnZ(*this, 5);
  tween(self(), TweenKind::rotate, {.z = -5, .speed = 45, .ease = Ease::linear, .loop = Loop::pingPong});
}

void ArrowEffect::start() {
  tween(self(), TweenKind::scale, {.x = 0.98f, .speed = 0.1f, .ease = Ease::linear, .loop = Loop::pingPong});
}

void ScaleBtnEffect::start() {
  tween(self(), TweenKind::scale,
        {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
}

// ---------------------------------------------------------------- RotateAxix

void RotateAxix::configure(Fields& f) { f.number("baseAngle", baseAngle); }

// With the pointer 100 pixels right of the centre and 100 above it, p.y - o.y is -100, and
// atan2(100, 100) gives 45 degrees.
float RotateAxix::pointerAngle() const {
  const Vec2 p = engine().pointerScreen();
  const Vec2 o = engine().worldToScreen(engine().world().worldPosition(self()));
  // Screen y grows downwards; angles are taken with y up, as in the world.
  return std::atan2(-(p.y - o.y), p.x - o.x) * kDegPerRad;
}

void RotateAxix::press() {
  log("123");
  const float r = engine().world().worldTransform(self()).rotationZ / kDegPerRad;
  // Sine and cosine fold the rotation into -180 to 180 first, so an object that has turned to 450
  // degrees counts as 90.
  baseAngle = pointerAngle() - std::atan2(std::sin(r), std::cos(r)) * kDegPerRad;
}

void RotateAxix::drag() {
  Object* o = object();
  if (!o) return;
  // The stored rotation is relative to the parent, so the parent's turn is taken off. Pointer at
  // 100, baseAngle 30 and parent at 20 give a local 50, which is 70 in the world.
  const float parentZ = o->parent.valid() ? engine().world().worldTransform(o->parent).rotationZ : 0;
  // A turn about the world z axis: the world rotation is exactly this angle.
  o->rotation = {0, 0, pointerAngle() - baseAngle - parentZ};
}

// ---------------------------------------------------------------- BlinkEffect

void BlinkEffect::configure(Fields& f) { f.number("time", time); }

// The delay comes from the `time` member, so a caller must draw the new value before calling this.
void BlinkEffect::wait(std::function<void()> then) {
  engine().routine(*this, Engine::Wait::gameSeconds, std::max(time, kLeastWait), std::move(then));
}

// The hidden spell comes first, so the object vanishes as soon as the component starts. The second
// wait ends by calling this again.
void BlinkEffect::blinkEffect() {
  setOwnColor(*this, {1, 1, 1, 0});
  time = engine().random().range(0, 1);
  wait([this] {
    setOwnColor(*this, {1, 1, 1, 1});
    time = engine().random().range(0, 1);
    wait([this] { blinkEffect(); });
  });
}

// ---------------------------------------------------------------- ScrollScript

void ScrollScript::configure(Fields& f) {
  f.vec2("speed", speed);
  f.vec2("direction", direction);
}

void ScrollScript::update() {
  // Speed and direction are multiplied axis by axis: 3 and -1 give -3 units a second, or -0.06 in
  // a frame of 0.02 s. Turned with an object at 90 degrees, that step points down instead of left.
  const Vec3 step = Vec3{speed.x * direction.x, speed.y * direction.y, 0} * engine().dt();
  const Transform2D t = engine().world().worldTransform(self());
  engine().world().setWorldPosition(self(), t.position + rotateZ(step, t.rotationZ));
}

// ---------------------------------------------------------------- bgScrollling

void bgScrollling::configure(Fields& f) {
  f.number("speed", speed);
  f.vec2("savedOffset", savedOffset);
}

void bgScrollling::start() {
  // saved_ records that an offset was really read. The engine calls onDestroy even on a component
  // that never started, and restore() must then leave the sprite untouched.
  if (Object* o = object(); o && o->sprite) {
    savedOffset = o->sprite->textureOffset;
    saved_ = true;
  }
  for (std::string_view name : {"collision", "partical1"}) {
    if (Object* p = obj(name); p && p->particles) p->particles->order = 50;
    startParticles(name);
  }
}

void bgScrollling::update() {
  // Only the fraction of the distance is used, as whole picture widths look the same: 3.75 widths
  // give 0.75, and -0.25 gives 0.75 too, so a negative speed also works.
  const double t = engine().gameTime() * speed;
  const float u = static_cast<float>(t - std::floor(t));
  char buf[32];
  // to_chars writes no terminating zero, so the string is built from the start and end pointers.
  auto* const end = std::to_chars(buf, buf + sizeof buf, u).ptr;
  log("X1 :" + std::string(buf, end));
  if (Object* o = object(); o && o->sprite) o->sprite->textureOffset = {u, 0};
}

// Removal runs this twice, from onDisable and then onDestroy; the second run writes the same value
// again.
void bgScrollling::restore() {
  if (!saved_) return;
  if (Object* o = object(); o && o->sprite) o->sprite->textureOffset = savedOffset;
}

// ---------------------------------------------------------------- Drag

void Drag::press() {
  // The offset is taken before the event is raised, so handlers already see the new grab.
  grab();
  ActionDownEvent.raise();
}

void Drag::drag() {
  follow();
  ActionMoveEvent.raise();
}

void Drag::release() {
  engine().setCursorVisible(true);
  ActionUpEvent.raise();
}

// ---------------------------------------------------------------- CollisionScript

namespace {

struct CrackAction {
  bool log;  // else: start the particle object of that name
  std::string_view text;
};

// A row with fewer than four actions is filled up with empty ones, and the first empty text stops
// the loop in triggerEnter.
struct CrackRow {
  std::string_view name;
  std::array<CrackAction, 4> actions;  // empty text ends the list
};

constexpr CrackAction spark(std::string_view particles) { return {false, particles}; }
constexpr CrackAction say(std::string_view line) { return {true, line}; }

// Names are compared whole, so "crack1" does not match "crack10". The actions run in the order
// written here.
constexpr std::array<CrackRow, 11> kCracks{{
    {"crack1", {say("crack1*******"), spark("crackParticle1"), spark("crackParticle2")}},
    {"crack2", {spark("crackParticle3"), say("crack2"), spark("crackParticle4"), spark("crackParticle5")}},
    {"crack3", {spark("crackParticle6")}},
    {"crack4", {spark("crackParticle7"), spark("crackParticle8")}},
    {"crack5", {spark("crackParticle9")}},
    {"crack6", {spark("crackParticle10"), spark("crackParticle11"), spark("crackParticle12")}},
    {"crack7", {spark("crackParticle13"), spark("crackParticle14")}},
    {"crack8", {spark("crackParticle15")}},
    {"crack9", {spark("crackParticle16")}},
    {"crack10", {spark("crackParticle17"), spark("crackParticle18")}},
    {"crack11", {spark("crackParticle19"), spark("crackParticle20")}},
}};

}  // namespace

void CollisionScript::triggerEnter(ObjectId other) {
  const Object* me = object();
  const Object* it = engine().get(other);
  if (!me || !it) return;
  const std::string otherName = it->name;
  log("Trigger " + me->name);
  log("Trigger " + otherName);
  // Whatever enters is destroyed, listed in kCracks or not. The engine only queues it here and
  // takes it away at the end of the frame.
  engine().destroy(other);
  for (const CrackRow& row : kCracks) {
    if (row.name != otherName) continue;
    for (const CrackAction& a : row.actions) {
      if (a.text.empty()) break;
      // Particles that are already playing are left to run on rather than started again.
      if (a.log) log(a.text);
      else if (const ObjectId p = find(a.text); !engine().particlesPlaying(p)) engine().startParticles(p);
    }
    break;
  }
}

}  // namespace bah
