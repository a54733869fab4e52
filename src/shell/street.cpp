#include "shell/street.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>

#include "engine/trace.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "state/game_manager.hpp"

namespace bah {

namespace {

using Paint = GameManager::Paint;

// The wall colours of the finale's paint, and bare wood.
Color wallColor(Paint p) {
  switch (p) {
    case Paint::blue: return {0.239f, 0.561f, 0.878f, 1};
    case Paint::green: return {0.298f, 0.788f, 0.310f, 1};
    case Paint::red: return {0.910f, 0.255f, 0.235f, 1};
    case Paint::bare: break;
  }
  return {0.788f, 0.541f, 0.294f, 1};
}

constexpr float kWallSide = 0.165f;  // each wall's middle from the house's, world units
constexpr Vec2 kWallSize{0.33f, 0.42f};
constexpr float kWallUp = 0.24f;

// A house answers only while the menu's own buttons do: never under the exit
// dialog, the privacy panel, the loading screen or the grown-ups' gate.
bool menuTakesTaps(Engine& e) {
  const Object* play = e.get(e.find("play"));
  return play && play->button && play->button->enabled && !GrownUpsGate::current(e);
}

}  // namespace

void Street::addTo(Engine& e) {
  if (instance(e) || e.settings().getInt(kSetting).value_or(1) == 0) return;
  World& w = e.world();
  const ObjectId root = w.create(kObject);
  e.keepAcrossLoads(root);
  auto* street = e.add<Street>(root);
  for (std::size_t i = 0; i < street->houses_.size(); ++i) {
    Slot& s = street->houses_[i];
    const std::string n = std::to_string(i);
    s.root = w.create("streetHouse" + n, root);
    Object* o = e.get(s.root);
    o->hitArea = HitArea{kSize, {0, kSize.y / 2}};
    e.add<StreetHouse>(s.root)->index = static_cast<int>(i);
    auto part = [&](const char* name, const char* picture, Vec2 size, Vec3 at, int order) {
      const ObjectId id = w.create(std::string(name) + n, s.root);
      Object* p = e.get(id);
      p->position = at;
      p->sprite = Sprite{};
      p->sprite->picture = picture;
      p->sprite->size = size;
      p->sprite->order = order;
      return id;
    };
    s.wall1 = part("streetWallA", "street_wall.svg", kWallSize, {-kWallSide, kWallUp, 0}, kOrder);
    s.wall2 = part("streetWallB", "street_wall.svg", kWallSize, {kWallSide, kWallUp, 0}, kOrder);
    s.frame = part("streetFrame", "street_house.svg", kSize, {0, kSize.y / 2, 0}, kOrder + 1);
    e.setActive(s.root, false);
  }
  street->sparkle_ = w.create("streetSparkle", root);
  e.get(street->sparkle_)->particles = ParticleEmitter{"sparkle", kOrder + 2};
  street->tapSound_ = w.create("streetTap", root);
  e.get(street->tapSound_)->sound = SoundSource{"tasksound.flac"};
  street->cheerSound_ = w.create("streetCheer", root);
  e.get(street->cheerSound_)->sound = SoundSource{"nicesound.flac"};
}

Street* Street::instance(Engine& e) { return e.get<Street>(e.find(kObject)); }

std::vector<float> Street::slotsIn(const WorldRect& safe) {
  std::vector<float> out;
  for (float x : kSlots)
    if (x - kSize.x / 2 >= safe.x0 && x + kSize.x / 2 <= safe.x1 && kBase >= safe.y0 && kBase + kSize.y <= safe.y1)
      out.push_back(x);
  std::stable_sort(out.begin(), out.end(),
                   [](float a, float b) { return std::abs(a - kBuilderX) < std::abs(b - kBuilderX); });
  return out;
}

ObjectId Street::house(int i) const {
  return i >= 0 && i < shown_ ? houses_[static_cast<std::size_t>(i)].root : ObjectId{};
}

void Street::update() {
  Engine& e = engine();
  if (e.sceneIndex() != scene_) {
    scene_ = e.sceneIndex();
    if (scene_ == kFinale) keepFinishedHouse();
    if (scene_ == kMenu) enterMenu();
    else hideAll();
  }
  if (scene_ != kMenu) return;
  const WorldRect safe = e.safeWorld();
  if (safe.x0 != laidOutFor_.x0 || safe.x1 != laidOutFor_.x1 || safe.y0 != laidOutFor_.y0 || safe.y1 != laidOutFor_.y1)
    layout();
  const double now = e.gameTime();
  if (arriveAt_ >= 0 && now >= arriveAt_ - 1e-6) {
    arriveAt_ = -1;
    if (shown_ > 0) {
      hop(0);
      const Slot& s = houses_[0];
      e.world().setWorldPosition(sparkle_, {s.x, kBase + kSize.y, 0});
      e.particles().start(e.world(), sparkle_, now);
      if (e.trace().enabled()) e.trace().event("street", {{"arrived", 0}});
      e.playCue(cheerSound_);
    }
  }
  for (int i = 0; i < shown_; ++i) {
    Slot& s = houses_[static_cast<std::size_t>(i)];
    float lift = 0;
    if (s.hopAt >= 0) {
      const auto u = static_cast<float>((now - s.hopAt) / kHopTime);
      if (u >= 1) s.hopAt = -1;
      else lift = kHopHeight * std::sin(3.14159265f * std::max(0.0f, u));
    }
    if (Object* o = e.get(s.root)) o->position = {s.x, kBase + lift, 0};
  }
}

void Street::enterMenu() {
  layout();
  if (engine().trace().enabled()) engine().trace().event("street", {{"houses", shown_}});
  if (fresh_) arriveAt_ = engine().gameTime() + kArriveDelay;
  fresh_ = false;
}

void Street::keepFinishedHouse() {
  const GameManager& gm = GameManager::instance(engine());
  // A finale opened straight away (--scene 11) has no painted house to keep.
  if (gm.wall1 == Paint::bare && gm.wall2 == Paint::bare) return;
  House h{gm.wall1, gm.wall2, static_cast<std::int64_t>(std::time(nullptr))};
  HouseBook::instance(engine()).add(h);
  fresh_ = true;
}

void Street::layout() {
  Engine& e = engine();
  laidOutFor_ = e.safeWorld();
  const std::vector<House>& kept = HouseBook::instance(e).houses();
  const std::vector<float> xs = slotsIn(laidOutFor_);
  shown_ = static_cast<int>(std::min(kept.size(), xs.size()));
  for (std::size_t i = 0; i < houses_.size(); ++i) {
    Slot& s = houses_[i];
    const bool on = static_cast<int>(i) < shown_;
    e.setActive(s.root, on);
    if (!on) continue;
    const House& h = kept[kept.size() - 1 - i];  // newest first
    s.x = xs[i];
    if (Object* o = e.get(s.root)) o->position = {s.x, kBase, 0};
    if (Object* o = e.get(s.wall1)) o->sprite->color = wallColor(h.wall1);
    if (Object* o = e.get(s.wall2)) o->sprite->color = wallColor(h.wall2);
  }
}

void Street::hideAll() {
  for (Slot& s : houses_) {
    engine().setActive(s.root, false);
    s.hopAt = -1;
  }
  shown_ = 0;
  arriveAt_ = -1;
  laidOutFor_ = {};
}

void Street::hop(int i) { houses_[static_cast<std::size_t>(i)].hopAt = engine().gameTime(); }

void Street::tapped(int i) {
  Engine& e = engine();
  if (scene_ != kMenu || i >= shown_ || !menuTakesTaps(e)) return;
  hop(i);
  if (e.trace().enabled()) e.trace().event("street", {{"tapped", i}});
  e.playCue(tapSound_);
}

void StreetHouse::press() {
  if (Street* s = Street::instance(engine())) s->tapped(index);
}

}  // namespace bah
