#include "interaction/grown_ups_gate.hpp"

#include <chrono>
#include <memory>
#include <random>

#include "engine/random.hpp"
#include "engine/trace.hpp"

namespace bah {

namespace {

// Above everything a scene draws, the held piece (200) and "next" (300) included.
constexpr int kOrder = 900;
// Inside the design frame, so whole on every screen shape, and a little low,
// clear of the test ads' banner along the top.
constexpr Vec2 kPanel{7.4f, 6.2f};
constexpr float kPanelY = -0.15f;
constexpr float kKey = 1.15f;  // drawn and touched; the keys stand kPitch apart
constexpr float kPitch = 1.3f;
constexpr float kSlot = 0.95f;
constexpr Color kInk{0.23f, 0.16f, 0.13f, 1};

// The gate's own questions, apart from the engine's random(): the scenes'
// effects and the seeded traces keep their sequences however often it opens.
struct GateDice {
  Random rng;
  GrownUpsGate::Question last;
};

std::uint64_t entropy() {
  try {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
  } catch (const std::exception&) {
    // No entropy source: the clock's low bits still differ from run to run.
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  }
}

GateDice& dice(Engine& e) {
  if (!e.service<GateDice>()) GrownUpsGate::seed(e, std::nullopt);
  return *e.service<GateDice>();
}

// Two two-digit numbers with a three-digit sum, never the last answer again,
// and never 111: a child mashing one key would pass it.
GrownUpsGate::Question draw(GateDice& d) {
  GrownUpsGate::Question q;
  do {
    q.a = 10 + static_cast<int>(d.rng.next() % 90);
    q.b = 10 + static_cast<int>(d.rng.next() % 90);
  } while (q.answer() < 100 || q.answer() == 111 || q.answer() == d.last.answer());
  d.last = q;
  return q;
}

ObjectId part(Engine& e, ObjectId root, const std::string& name, Vec3 at) {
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

Text words(std::string text, float height, int order) {
  Text t;
  t.text = std::move(text);
  t.height = height;
  t.color = kInk;
  t.order = order;
  return t;
}

}  // namespace

std::string GrownUpsGate::keyName(int digit) { return "gateKey" + std::to_string(digit); }

// A setting that was never stored counts as 1, so the gate is on by default.
bool GrownUpsGate::enabled(Engine& e) { return e.settings().getInt(kSetting).value_or(1) != 0; }

GrownUpsGate* GrownUpsGate::current(Engine& e) { return e.get<GrownUpsGate>(e.find(kObject)); }

void GrownUpsGate::seed(Engine& e, std::optional<std::uint64_t> seed) {
  auto d = std::make_unique<GateDice>();
  d->rng.reseed(seed ? *seed : entropy());
  e.provide(std::move(d));
}

void GrownUpsGate::ask(Engine& e, std::function<void()> pass) {
  if (!enabled(e)) {
    pass();
    return;
  }
  if (current(e)) return;
  const Question q = draw(dice(e));
  const ObjectId root = e.world().create(kObject);
  e.get(root)->position = e.cameraPosition();
  // The shade takes every touch that misses the panel: nothing under it reacts.
  const ObjectId shade = part(e, root, "gateShade", {});
  e.get(shade)->sprite = picture("shade.svg", {1, 1}, kOrder, {0.15f, 0.17f, 0.25f, 0.7f});
  e.get(shade)->hitArea = HitArea{};
  e.get(part(e, root, "gatePanel", {0, kPanelY, 0}))->sprite = picture("panel_gate.svg", kPanel, kOrder + 1);
  e.get(part(e, root, "gateTitle", {0, 2.45f, 0}))->text =
      words(std::string(e.loader().texts().get("gate.title")), 0.45f, kOrder + 2);
  e.get(part(e, root, kQuestion, {0, 1.35f, 0}))->text =
      words(std::to_string(q.a) + " + " + std::to_string(q.b) + " =", 0.85f, kOrder + 2);
  const auto digits = std::to_string(q.answer()).size();
  for (std::size_t i = 0; i < digits; ++i) {
    const float x = (static_cast<float>(i) - static_cast<float>(digits - 1) / 2) * (kSlot + 0.15f);
    const ObjectId slot = part(e, root, "gateSlot" + std::to_string(i), {x, 0.25f, 0});
    e.get(slot)->sprite = picture("gate_slot.svg", {kSlot, kSlot}, kOrder + 2);
    e.get(slot)->text = words("", 0.75f, kOrder + 3);
  }
  // Two rows of five, 1 … 5 over 6 … 9 and 0, as far apart as a finger needs.
  for (int k = 0; k < 10; ++k) {
    const int col = k % 5, row = k / 5;
    const int value = (k + 1) % 10;
    const ObjectId key = part(e, root, keyName(value),
                              {(static_cast<float>(col) - 2) * kPitch, -1.05f - static_cast<float>(row) * kPitch, 0});
    e.get(key)->sprite = picture("btn_key.svg", {kKey, kKey}, kOrder + 3);
    e.get(key)->text = words(std::to_string(value), 0.7f, kOrder + 4);
    e.get(key)->hitArea = HitArea{{kKey, kKey}};
    e.add<GrownUpsGateKey>(key)->value = value;
  }
  const ObjectId close = part(e, root, kClose, {3.05f, 2.45f, 0});
  e.get(close)->sprite = picture("btn_close.svg", {0.9f, 0.9f}, kOrder + 3);
  e.get(close)->hitArea = HitArea{{1, 1}};
  e.get(close)->button = Button{kObject, "cancel", true};

  auto* gate = e.add<GrownUpsGate>(root);
  gate->pass_ = std::move(pass);
  gate->question_ = q;
  gate->digits_ = digits;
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
    shade->sprite->size = {v.x1 - v.x0 + 2, v.y1 - v.y0 + 2};
    shade->hitArea->size = shade->sprite->size;
  }
}

void GrownUpsGate::showEntered() {
  for (std::size_t i = 0; i < digits_; ++i)
    if (Object* slot = obj("gateSlot" + std::to_string(i)); slot && slot->text)
      slot->text->text = i < entered_.size() ? std::string(1, entered_[i]) : std::string();
}

void GrownUpsGate::update() {
  if (done_) return;
  Engine& e = engine();
  if (e.backReleased()) {
    cancel();
    return;
  }
  // Only a digit restarts the clock: taps on the shade or the panel do not keep it open.
  idle_ += e.dt();
  if (idle_ >= kTimeoutSeconds) {
    finish("timeout");
    return;
  }
  layout();
}

void GrownUpsGate::digit(int d) {
  if (done_ || d < 0 || d > 9) return;
  entered_.push_back(static_cast<char>('0' + d));
  idle_ = 0;
  showEntered();
  if (entered_.size() < digits_) return;
  if (entered_ != std::to_string(question_.answer())) {
    finish("wrong");
    return;
  }
  auto pass = std::move(pass_);
  finish("passed");
  if (pass) pass();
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

void GrownUpsGateKey::press() {
  if (auto* gate = GrownUpsGate::current(engine())) gate->digit(value);
}

}  // namespace bah
