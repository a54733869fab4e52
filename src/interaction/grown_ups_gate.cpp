/*
 * Builds a dialog over the scene and runs a stored callback once its button has been held long
 * enough. ask() creates the objects and the gate component; from then on update() adds up the
 * hold, resizes the bar and ends the dialog. The button's own component only reports press and
 * release, finding the gate by its object name. Passing and cancelling both go through finish(),
 * which marks the gate done and queues its whole object tree for destruction.
 */
#include "interaction/grown_ups_gate.hpp"

#include <algorithm>

#include "engine/trace.hpp"

namespace bah {

namespace {

// Above everything a scene draws, the held piece (200) and "next" (300) included.
constexpr int kOrder = 900;
constexpr float kBarWidth = 4.2f, kBarHeight = 0.42f;  // world units

// The position is relative to the root, so every part follows when layout() moves the root to the
// camera.
ObjectId part(Engine& e, ObjectId root, const char* name, Vec3 at) {
  const ObjectId id = e.world().create(name, root);
  e.get(id)->position = at;
  return id;
}

Sprite picture(const char* file, Vec2 size, int order, Color c = {1, 1, 1, 1}) {
  Sprite s;
  s.picture = file;
  s.size = size;
  s.order = order;
  s.color = c;
  return s;
}

Text words(const char* text, float height, int order, float wrap) {
  Text t;
  t.text = text;
  t.height = height;
  t.color = {0.23f, 0.16f, 0.13f, 1};
  t.order = order;
  t.wrapWidth = wrap;
  return t;
}

}  // namespace

// A setting that was never stored counts as 1, so the gate is on by default.
bool GrownUpsGate::enabled(Engine& e) { return e.settings().getInt(kSetting).value_or(1) != 0; }

GrownUpsGate* GrownUpsGate::current(Engine& e) { return e.get<GrownUpsGate>(e.find(kObject)); }

void GrownUpsGate::ask(Engine& e, std::function<void()> pass) {
  if (!enabled(e)) {
    pass();
    return;
  }
  // A second request while the gate is up is dropped together with its callback; the first
  // callback stays in force.
  if (current(e)) return;
  const ObjectId root = e.world().create(kObject);
  e.get(root)->position = e.cameraPosition();
  // The shade takes every touch that misses the dialog: nothing under it reacts.
  const ObjectId shade = part(e, root, "gateShade", {});
  // The 1 by 1 size is only a start; layout() stretches the picture and its hit area over the
  // visible world.
  e.get(shade)->sprite = picture("shade.svg", {1, 1}, kOrder, {0.15f, 0.17f, 0.25f, 0.7f});
  e.get(shade)->hitArea = HitArea{};
  e.get(part(e, root, "gatePanel", {}))->sprite = picture("panel_dialog.svg", {6.4f, 4.4f}, kOrder + 1);
  e.get(part(e, root, "gateTitle", {0, 1.45f, 0}))->text = words("For grown-ups", 0.5f, kOrder + 2, 0);
  e.get(part(e, root, "gateHint", {0, 0.8f, 0}))->text =
      words("Hold the blue button until the bar is full", 0.3f, kOrder + 2, 5.4f);
  const ObjectId frame = part(e, root, "gateBar", {0, -1.55f, 0});
  Sprite f = picture("bar_frame.svg", {kBarWidth + 0.16f, kBarHeight + 0.16f}, kOrder + 2);
  f.sliceBorder = 0.29f;
  e.get(frame)->sprite = f;
  const ObjectId fill = part(e, root, "gateFill", {-kBarWidth / 2, -1.55f, 0});
  Sprite b = picture("bar_fill.svg", {0, kBarHeight}, kOrder + 3);
  // The pivot sits on the left edge, so the bar grows to the right from x = -2.1 as its width
  // rises.
  b.pivot = {0, 0.5f};
  b.sliceBorder = 0.21f;
  e.get(fill)->sprite = b;
  const ObjectId hold = part(e, root, kHold, {0, -0.35f, 0});
  e.get(hold)->sprite = picture("btn_hold.svg", {1.5f, 1.5f}, kOrder + 3);
  e.get(hold)->hitArea = HitArea{};
  e.add<GrownUpsGateHold>(hold);
  const ObjectId close = part(e, root, kClose, {2.75f, 1.75f, 0});
  e.get(close)->sprite = picture("btn_close.svg", {0.9f, 0.9f}, kOrder + 3);
  e.get(close)->hitArea = HitArea{};
  // A click makes the engine find the root by name and run its "cancel" step, which steps() lists.
  e.get(close)->button = Button{kObject, "cancel", true};

  auto* gate = e.add<GrownUpsGate>(root);
  gate->pass_ = std::move(pass);
  // The parts must exist by now, because layout() finds them by name. Calling it here gives them
  // their proper size before the first update.
  gate->layout();
  if (e.trace().enabled()) e.trace().event("gate", {{"action", "shown"}});
}

std::span<const StepEntry> GrownUpsGate::steps() const {
  static constexpr StepEntry kSteps[] = {BAH_STEP(GrownUpsGate, cancel)};
  return kSteps;
}

void GrownUpsGate::layout() {
  // Over the screen whatever its shape, and along with a camera that pans.
  Engine& e = engine();
  const WorldRect v = e.visibleWorld();
  e.world().setWorldPosition(self(), e.cameraPosition());
  if (Object* shade = obj("gateShade"); shade && shade->sprite) {
    // One unit of margin on each side: a view 12 units wide gets a shade of 14.
    shade->sprite->size = {v.x1 - v.x0 + 2, v.y1 - v.y0 + 2};
    shade->hitArea->size = shade->sprite->size;
  }
  // Half the hold gives a width of 2.1. The clamp matters in the last frame, when held_ may run
  // past two seconds.
  if (Object* fill = obj("gateFill"); fill && fill->sprite)
    fill->sprite->size.x = kBarWidth * std::clamp(progress(), 0.0f, 1.0f);
}

void GrownUpsGate::update() {
  // The cross is handled before the updates of the same frame, and the object lives until that
  // frame ends. Without this test a cancelled gate could still count and pass.
  if (done_) return;
  Engine& e = engine();
  if (e.backReleased()) {
    cancel();
    return;
  }
  // Only an unbroken hold that stays on the button counts; letting go starts again.
  const bool onIt = holding_ && e.pointerHeld() && e.hitTest(e.screenToWorld(e.pointerScreen())) == find(kHold);
  // Sliding off the button sets the time back to 0 but leaves holding_ set, so sliding back on
  // counts afresh without a new press.
  held_ = onIt ? held_ + e.dt() : 0;
  layout();
  if (held_ >= kHoldSeconds) {
    // The callback is moved out and the gate closed first, so the callback runs with done_ already
    // set.
    auto pass = std::move(pass_);
    finish("passed");
    if (pass) pass();
  }
}

void GrownUpsGate::cancel() {
  // The test makes a repeated cancel harmless. pass_ is left uncalled and goes with the component.
  if (!done_) finish("cancelled");
}

void GrownUpsGate::finish(const char* how) {
  done_ = true;
  if (engine().trace().enabled()) engine().trace().event("gate", {{"action", how}});
  engine().destroy(self());
}

void GrownUpsGateHold::press() {
  if (auto* gate = GrownUpsGate::current(engine())) gate->holdPressed();
}

void GrownUpsGateHold::release() {
  if (auto* gate = GrownUpsGate::current(engine())) gate->holdReleased();
}

}  // namespace bah
