#include "interaction/child_guide.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/trace.hpp"
#include "interaction/drag.hpp"
#include "interaction/grown_ups_gate.hpp"

namespace bah {

namespace {

// The buttons a child taps to move on. The store links, the privacy panel,
// the sound switch and the exit dialog are for grown-ups and never shown.
constexpr std::string_view kChildButtons[] = {"play", "next", "btn1", "blue", "green", "red", "replay", "home"};

constexpr float kGoalAlpha = 0.5f;   // the goal marker at its brightest
constexpr float kGhostAlpha = 0.6f;  // the carried copy
constexpr float kTilt = 12;          // degrees of the missed piece's first swing
constexpr Vec2 kApproach{0.7f, -0.9f};

float ramp(float t, float from, float to) { return std::clamp((t - from) / (to - from), 0.0f, 1.0f); }
float smooth(float x) { return x * x * (3 - 2 * x); }
// Up from `from` to 1 at `peak`, back to 0 at `to`.
float bump(float t, float from, float peak, float to) {
  return smooth(ramp(t, from, peak)) * (1 - smooth(ramp(t, peak, to)));
}

bool resting(Engine& e, ObjectId id) {
  for (const Object* o = e.get(id); o; o = e.get(id = o->parent))
    if (e.tweens().anyRunningOn(id, TweenKind::move)) return false;
  return true;
}

bool onScreen(Engine& e, ObjectId id) { return e.visibleWorld().contains(e.world().worldPosition(id)); }

double rounded(float v) { return std::round(static_cast<double>(v) * 100) / 100; }

// Whose picture marks where a piece goes: its outline, or the piece itself.
ObjectId goalPicture(const Engine& e, const DragPiece& drag, const DropRow& row) {
  if (dynamic_cast<const OutlineDrag*>(&drag)) return e.find(std::string(row.piece) + "a");
  return drag.self();
}

}  // namespace

Vec3 dropGoal(const Engine& e, const DragPiece& drag, const DropRow& row) {
  if (dynamic_cast<const OutlineDrag*>(&drag)) return e.world().worldPosition(e.find(std::string(row.piece) + "a"));
  if (row.layers[0].empty()) return {(row.zone.x.lo + row.zone.x.hi) / 2, (row.zone.y.lo + row.zone.y.hi) / 2, 0};
  // Paint where the zone and the clamp overlap.
  const float x0 = std::max(row.zone.x.lo, row.bounds.x.lo), x1 = std::min(row.zone.x.hi, row.bounds.x.hi);
  const float y0 = std::max(row.zone.y.lo, row.bounds.y.lo), y1 = std::min(row.zone.y.hi, row.bounds.y.hi);
  return {(x0 + x1) / 2, (y0 + y1) / 2, 0};
}

std::optional<WaitingPiece> waitingPiece(Engine& e) {
  GameManager& gm = GameManager::instance(e);
  std::optional<WaitingPiece> found;
  e.world().forEach([&](ObjectId id, Object& o) {
    if (found || o.components.empty()) return;
    for (auto& c : o.components) {
      const auto* d = dynamic_cast<const DragPiece*>(c.get());
      if (!d || d->removed() || !d->started()) continue;
      for (const DropRow& r : d->rows())
        if (r.piece == o.name && gm.flag(r.flag)) {
          found = WaitingPiece{id, d, &r};
          return;
        }
    }
  });
  if (found && (!resting(e, found->piece) || !onScreen(e, found->piece))) return std::nullopt;
  return found;
}

void readyButtons(Engine& e, std::vector<ObjectId>& out) {
  out.clear();
  for (std::string_view name : kChildButtons) {
    const ObjectId id = e.find(name);
    const Object* o = e.get(id);
    if (!o || !o->button || !o->button->enabled || !o->sprite || !(o->sprite->color.a > 0)) continue;
    if (e.world().activeInHierarchy(id) && resting(e, id) && onScreen(e, id)) out.push_back(id);
  }
}

HintPose hintPose(float t, bool carry) {
  HintPose p;
  p.approach = kApproach * (1 - smooth(ramp(t, 0, 0.5f)));
  if (carry) {
    // In, press on the piece, carry it to the goal, let go, out: 3 s.
    p.hand = ramp(t, 0, 0.3f) * (1 - ramp(t, 2.6f, 3));
    p.press = smooth(ramp(t, 0.5f, 0.8f)) * (1 - smooth(ramp(t, 2.2f, 2.5f)));
    p.along = smooth(ramp(t, 0.8f, 2.2f));
    p.ghost = ramp(t, 0.5f, 0.8f) * (1 - ramp(t, 2.2f, 2.6f));
    p.goal = ramp(t, 0, 0.4f) * (1 - ramp(t, 2.6f, 3));
    p.over = t >= 3;
  } else {
    // In, two taps, out: 2.2 s.
    p.hand = ramp(t, 0, 0.3f) * (1 - ramp(t, 1.8f, 2.2f));
    p.press = bump(t, 0.5f, 0.65f, 0.85f) + bump(t, 0.95f, 1.1f, 1.3f);
    p.over = t >= 2.2f;
  }
  return p;
}

// ---------------------------------------------------------------- the guide

void ChildGuide::addTo(Engine& e) {
  if (instance(e)) return;
  World& w = e.world();
  const ObjectId root = w.create(kObject);
  e.keepAcrossLoads(root);
  auto* guide = e.add<ChildGuide>(root);
  guide->goal_ = w.create("hintGoal", root);
  guide->ghost_ = w.create("hintGhost", root);
  guide->hand_ = w.create("hintHand", root);
  Sprite hand;
  hand.picture = "hint_hand.svg";
  hand.size = {1.4f, 1.75f};
  hand.pivot = {0.35f, 0.05f};  // the fingertip
  hand.color = {1, 1, 1, 0};
  hand.order = kOrder + 2;
  e.get(guide->hand_)->sprite = hand;
  guide->sound_ = w.create("hintSound", root);
  e.get(guide->sound_)->sound = SoundSource{"notthere.flac"};
}

ChildGuide* ChildGuide::instance(Engine& e) { return e.get<ChildGuide>(e.find(kObject)); }

void ChildGuide::missed(const DragPiece& drag, const DropRow& row) {
  Engine& e = drag.engine();
  ChildGuide* g = instance(e);
  if (!g || !g->answersOn_) return;
  g->missed_ = drag.self();
  g->missPicture_ = goalPicture(e, drag, row);
  g->missGoal_ = dropGoal(e, drag, row);
  g->missAt_ = e.gameTime();
  if (e.trace().enabled()) {
    const Object* piece = e.get(drag.self());
    e.trace().event("miss", {{"object", piece ? piece->name : std::string()},
                             {"goal", {rounded(g->missGoal_.x), rounded(g->missGoal_.y)}}});
  }
  e.playCue(g->sound_);
}

std::optional<ChildGuide::Wait> ChildGuide::whatNow() {
  Engine& e = engine();
  // Under the grown-ups' gate nothing is for the child.
  if (GrownUpsGate::current(e)) return std::nullopt;
  if (auto w = waitingPiece(e)) return Wait{w->piece, w->drag, w->row};
  readyButtons(e, buttons_);
  if (!buttons_.empty()) return Wait{buttons_.front()};
  return std::nullopt;
}

void ChildGuide::update() {
  Engine& e = engine();
  const double now = e.gameTime();
  if (e.sceneIndex() != scene_) {
    // The last scene's handles are gone; the settings are read once a scene.
    scene_ = e.sceneIndex();
    hintsOn_ = e.settings().getInt(kHintsSetting).value_or(1) != 0;
    answersOn_ = e.settings().getInt(kAnswersSetting).value_or(1) != 0;
    waiting_.reset();
    missAt_ = -1;
    endShowing();
    nextAt_ = now + kIdle;
  }
  // A finger on the screen ends a showing at once and starts the quiet again.
  const bool touched = e.pointerHeld() || e.pressesAndReleases() != touches_;
  touches_ = e.pressesAndReleases();
  if (touched) {
    endShowing();
    nextAt_ = now + kIdle;
  }
  drawAnswer(now);
  if (!hintsOn_) return;

  const std::optional<Wait> w = whatNow();
  if (w != waiting_) {
    waiting_ = w;
    shown_ = 0;
    endShowing();
    nextAt_ = std::max(nextAt_, now + kIdle);
  }
  if (!waiting_) return;
  if (shownAt_ < 0 && now >= nextAt_ - 1e-6) beginShowing(now);
  if (shownAt_ >= 0) drawShowing(now);
}

void ChildGuide::beginShowing(double now) {
  Engine& e = engine();
  showing_ = *waiting_;
  if (!showing_.row) {
    readyButtons(e, buttons_);
    if (!buttons_.empty()) showing_.object = buttons_[static_cast<std::size_t>(shown_) % buttons_.size()];
  }
  ++shown_;
  shownAt_ = now;
  nextAt_ = now + kRepeat;
  if (e.trace().enabled()) {
    const Object* o = e.get(showing_.object);
    nlohmann::ordered_json f{{"object", o ? o->name : std::string()}};
    if (showing_.row) {
      const Vec3 g = dropGoal(e, *showing_.drag, *showing_.row);
      f["goal"] = {rounded(g.x), rounded(g.y)};
    }
    e.trace().event("hint", std::move(f));
  }
}

void ChildGuide::drawShowing(double now) {
  Engine& e = engine();
  if (!e.get(showing_.object)) return endShowing();
  const HintPose p = hintPose(static_cast<float>(now - shownAt_), showing_.row != nullptr);
  if (p.over) return endShowing();
  const Vec3 from = e.world().worldPosition(showing_.object);
  Vec3 point = from;
  if (showing_.row) {
    const Vec3 goal = dropGoal(e, *showing_.drag, *showing_.row);
    point = from + (goal - from) * p.along;
    copyPicture(goal_, goalPicture(e, *showing_.drag, *showing_.row), goal, p.goal * kGoalAlpha, kOrder);
    copyPicture(ghost_, showing_.object, point, p.ghost * kGhostAlpha, kOrder + 1);
  }
  Object* hand = e.get(hand_);
  hand->position = {point.x + p.approach.x, point.y + p.approach.y, 0};
  const float s = 1 - 0.15f * p.press;
  hand->scale = {s, s, 1};
  hand->sprite->color.a = p.hand;
}

void ChildGuide::drawAnswer(double now) {
  if (missAt_ < 0) return;
  Engine& e = engine();
  const auto t = static_cast<float>(now - missAt_);
  Object* piece = e.get(missed_);
  // The wobble is drawn only: the piece itself stays where the drag put it.
  if (piece && piece->sprite) {
    const float u = ramp(t, 0, kWobble);
    piece->sprite->tilt = e.pointerHeld() || u >= 1 ? 0 : kTilt * std::sin(6.2831853f * 2.5f * u) * (1 - u);
  }
  if (t >= kAnswer || !e.get(missPicture_)) {
    missAt_ = -1;
    if (piece && piece->sprite) piece->sprite->tilt = 0;
    fade(goal_, 0);
    return;
  }
  copyPicture(goal_, missPicture_, missGoal_, kGoalAlpha * ramp(t, 0, 0.15f) * (1 - ramp(t, kAnswer - 0.3f, kAnswer)),
              kOrder);
}

void ChildGuide::endShowing() {
  shownAt_ = -1;
  fade(hand_, 0);
  fade(ghost_, 0);
  if (missAt_ < 0) fade(goal_, 0);
}

void ChildGuide::fade(ObjectId part, float alpha) {
  if (Object* o = engine().get(part); o && o->sprite) o->sprite->color.a = alpha;
}

void ChildGuide::copyPicture(ObjectId part, ObjectId from, Vec3 at, float alpha, int order) {
  Engine& e = engine();
  const Object* src = e.get(from);
  Object* dst = e.get(part);
  if (!src || !src->sprite || !dst) return;
  const Transform2D t = e.world().worldTransform(from);
  dst->sprite = *src->sprite;
  dst->sprite->color = {1, 1, 1, alpha};
  dst->sprite->order = order;
  dst->sprite->tilt = 0;
  dst->position = at;
  dst->rotation = {0, 0, t.rotationZ};
  dst->scale = t.scale;
}

}  // namespace bah
