#include "app/autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/ads_sdk.hpp"
#include "interaction/child_guide.hpp"
#include "interaction/drag.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "state/game_manager.hpp"

namespace bah {

namespace {
// Buttons a child taps to move on; the store links, the privacy panel and the
// exit dialog are left alone.
constexpr const char* kColours[] = {"green", "blue", "red"};
// The build list's first entries; the finale is its last (Engine::finaleIndex).
constexpr int kMenu = Engine::kMenuIndex;
constexpr int kFirstBuildingScene = Engine::kFirstBuildingIndex;  // where the finale's replay goes
// A grown-up reads the gate's sum and adds it up before the first digit.
constexpr double kGateThinkSeconds = 2.5;
}  // namespace

Autoplay::Autoplay(Engine& engine, Config config) : e_(engine), cfg_(config), rng_(config.seed * 7919 + 17) {
  ops_.reserve(128);
}

// Rounds to the nearest frame but gives at least one, so that no wait vanishes: at 60 frames a
// second 0.3 s is 18 frames. Before a frame time is known, 1/60 s stands in.
int Autoplay::framesFor(double seconds) const {
  const double dt = e_.dt() > 0 ? e_.dt() : 1.0 / 60;
  return std::max(1, static_cast<int>(std::lround(seconds / dt)));
}

bool Autoplay::inFrame(ObjectId id) const {
  const Vec3 p = e_.world().worldPosition(id);
  const WorldRect f = View::designFrame(e_.cameraPosition());
  return p.x > f.x0 && p.y > f.y0 && p.x < f.x1 && p.y < f.y1;
}

Vec2 Autoplay::fromCamera(Vec3 w) const {
  const Vec3 c = e_.cameraPosition();
  return {w.x - c.x, w.y - c.y};
}

bool Autoplay::enabledButton(const char* name) const {
  const ObjectId id = e_.find(name);
  const Object* o = e_.world().get(id);
  return o && o->button && o->button->enabled && e_.world().activeInHierarchy(id) && inFrame(id);
}

// A point on the object that the pointer would reach first.
bool Autoplay::pressPoint(ObjectId id, Vec3& out) const {
  // The centre may be covered by another object, so a point counts only if hitTest returns this
  // very object. `out` is written only on success.
  const Object* o = e_.world().get(id);
  if (!o || !o->hitArea) return false;
  const Vec3 at = e_.world().worldPosition(id);
  if (e_.hitTest(at) == id) return out = at, true;
  const Transform2D t = e_.world().worldTransform(id);
  const HitArea& h = *o->hitArea;
  // Searches from the middle of the hit area outwards and stays within 0.4 of its size, clear of
  // the edges. An area 2 wide with no offset is tried at x 0, -0.5, 0.5, -0.8 and 0.8.
  for (float fy : {0.0f, -0.25f, 0.25f, -0.4f, 0.4f})
    for (float fx : {0.0f, -0.25f, 0.25f, -0.4f, 0.4f}) {
      const Vec3 p = t.apply({h.offset.x + fx * h.size.x, h.offset.y + fy * h.size.y, 0});
      if (e_.hitTest(p) == id) return out = p, true;
    }
  return false;
}

void Autoplay::tapScreen(Vec2 s) { tapAt(e_.screenToWorld(s)); }

void Autoplay::tapAt(Vec3 w) {
  // Press and release go out on separate frames; the wait then gives the game time to react before
  // the next plan.
  const Vec2 at = fromCamera(w);
  ops_.push_back({Op::down, at});
  ops_.push_back({Op::up, at});
  ops_.push_back({Op::wait, at, framesFor(0.3)});
}

void Autoplay::beforeFrame() {
  if (done_ || !stuck_.empty()) return;
  watchProgress();
  // Asked again because watchProgress may just have ended the run.
  if (done_ || !stuck_.empty()) return;
  if (e_.service<AdsSdk>() && e_.service<AdsSdk>()->blocksGame() && next_ >= ops_.size()) planCloseAd();
  if (next_ >= ops_.size()) {
    ops_.clear();
    next_ = 0;
    plan();
    // Happens when an ad blocks the game but reports nothing full-screen to close: no event is
    // sent, and the next frame plans again.
    if (ops_.empty()) return;
  }
  Op& op = ops_[next_];
  const Vec2 screen = e_.view().toScreen(op.at.x, op.at.y);
  switch (op.kind) {
    case Op::down:
      e_.pointerDown(screen);
      ++next_;
      break;
    case Op::move:
      e_.pointerMove(screen);
      ++next_;
      break;
    case Op::up:
      e_.pointerUp(screen);
      ++next_;
      break;
    case Op::wait:
      if (--op.frames <= 0) ++next_;
      break;
    case Op::holdWhileDragging: {
      // Painting: keep the gun in the zone until the wall is done.
      const bool painting = e_.pointerHeld() && e_.get<DragPiece>(op.piece);
      // Ends when the piece's drag component is gone, the pointer is no longer held or the frames
      // run out, so an unfinished wall can't hold the queue for ever.
      if (!painting || --op.frames <= 0) ++next_;
      break;
    }
  }
}

void Autoplay::watchProgress() {
  const int scene = e_.sceneIndex();
  if (scene != scene_) {
    if (scene_ >= 0 && onSceneLeft) onSceneLeft(scene_, e_.gameTime() - sceneStart_);
    if (scene_ == e_.finaleIndex()) sawFinale_ = true;
    scene_ = scene;
    sceneStart_ = e_.gameTime();
    ops_.clear();
    next_ = 0;
    if (sawFinale_ &&
        ((cfg_.end == End::home && scene == kMenu) || (cfg_.end == End::replay && scene == kFirstBuildingScene))) {
      done_ = true;
      return;
    }
  }
  if (scene == e_.finaleIndex() && cfg_.end == End::stay && enabledButton("home") && enabledButton("replay")) {
    done_ = true;
    return;
  }
  if (e_.stepsRun() != lastSteps_ || (e_.service<AdsSdk>() && e_.service<AdsSdk>()->blocksGame())) {
    lastSteps_ = e_.stepsRun();
    lastProgress_ = e_.gameTime();
  } else if (e_.gameTime() - lastProgress_ > cfg_.patience) {
    const std::string after = e_.lastStep().empty()
                                  ? std::string("before any step ran")
                                  : "after step " + std::string(e_.lastScript()) + "." + std::string(e_.lastStep());
    stuck_ = "autoplay: scene " + std::to_string(scene) + " made no progress for " +
             std::to_string(static_cast<int>(cfg_.patience)) + " s; it waited " + after;
  }
}

bool Autoplay::planCloseAd() {
  // Callers must have checked that the ads service exists.
  const AdsOnScreen shown = e_.service<AdsSdk>()->onScreen(e_.viewport());
  if (shown.fullScreen == AdsOnScreen::FullScreen::none) return false;
  const ScreenRect& r = shown.closeRect;
  ops_.push_back({Op::wait, {}, framesFor(0.5)});  // a child looks first
  tapScreen({r.x + r.w / 2, r.y + r.h / 2});
  return true;
}

void Autoplay::plan() {
  if (e_.service<AdsSdk>() && e_.service<AdsSdk>()->blocksGame()) {
    planCloseAd();
    // Returns even if no close button was found, so that nothing is planned for the game beneath
    // the ad.
    return;
  }
  if (planGate()) return;
  if (planDrag() || planButton()) return;
  ops_.push_back({Op::wait, {}, framesFor(0.1)});
}

// As a grown-up does: reads the sum, works it out, taps its digits on the pad.
// Digits someone else began are finished when they fit the answer, else the
// gate is closed with its cross.
bool Autoplay::planGate() {
  const GrownUpsGate* gate = GrownUpsGate::current(e_);
  if (!gate) return false;
  const std::string answer = std::to_string(gate->question().answer());
  const std::string_view entered = gate->entered();
  Vec3 at;
  if (answer.compare(0, entered.size(), entered) != 0) {
    if (!pressPoint(e_.find(GrownUpsGate::kClose), at)) return false;
    tapAt(at);
    return true;
  }
  std::vector<Vec3> keys;
  for (std::size_t i = entered.size(); i < answer.size(); ++i) {
    if (!pressPoint(e_.find(GrownUpsGate::keyName(answer[i] - '0')), at)) return false;
    keys.push_back(at);
  }
  if (entered.empty()) ops_.push_back({Op::wait, {}, framesFor(kGateThinkSeconds)});
  for (const Vec3& k : keys) tapAt(k);
  return true;
}

bool Autoplay::planDrag() {
  GameManager& gm = GameManager::instance(e_);
  ObjectId piece;
  const DropRow* row = nullptr;
  DragPiece* drag = nullptr;
  e_.world().forEach([&](ObjectId id, Object& o) {
    // forEach can't be stopped, so once a row is found the remaining objects are passed over. The
    // first piece with a row whose flag is set wins.
    if (row) return;
    for (auto& c : o.components) {
      auto* d = dynamic_cast<DragPiece*>(c.get());
      if (!d || d->removed() || !d->started()) continue;
      for (const DropRow& r : d->rows())
        if (r.piece == o.name && gm.flag(r.flag)) {
          piece = id;
          row = &r;
          drag = d;
          return;
        }
    }
  });
  if (!row) return false;
  // Wait until the piece has come to rest where it can be picked up.
  if (e_.tweens().anyRunningOn(piece, TweenKind::move) || !inFrame(piece)) return false;
  Vec3 grab;
  if (!pressPoint(piece, grab)) return false;
  // The finger's target keeps the distance between the piece's position and the grab: with the
  // piece at x 1, the grab at 1.5 and the goal at 4, the finger goes to 4.5 and the piece to 4.
  const Vec3 at = e_.world().worldPosition(piece);

  Vec3 goal = dropGoal(e_, *drag, *row);
  const bool paint = !row->layers[0].empty();
  if (cfg_.sloppy && rng_.range(0, 1) < 0.25f) goal = goal + Vec3{rng_.range(-2.5f, 2.5f), rng_.range(-1.5f, 1.5f), 0};
  // The piece follows the finger at the offset of the grab.
  const Vec3 to = goal - at + grab;
  const int frames = framesFor(cfg_.sloppy ? rng_.range(0.3f, 0.9f) : 0.6f);
  const bool early = cfg_.sloppy && rng_.range(0, 1) < 0.2f;
  // An early release stops after half the frames: of 36, 18 are sent, and at f = 0.5 the easing is
  // also 0.5, which matches the release point below.
  const int last = early ? std::max(1, frames / 2) : frames;
  const Vec3 d = to - grab;
  // The path turned by a quarter, equally long, so the finger bows sideways by up to 0.12 of the
  // distance. The sine brings the bow back to nothing at the end.
  const Vec3 side{-d.y, d.x, 0};
  ops_.push_back({Op::down, fromCamera(grab)});
  for (int i = 1; i <= last; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(frames);
    // Slow at both ends, as a hand moves: a quarter of the time covers about 0.16 of the way.
    const float eased = f * f * (3 - 2 * f);
    const Vec3 p = grab + d * eased + side * (0.12f * std::sin(3.14159f * f));
    ops_.push_back({Op::move, fromCamera(p)});
  }
  if (paint) ops_.push_back({Op::holdWhileDragging, fromCamera(to), framesFor(8), piece});
  ops_.push_back({Op::wait, {}, 2});
  ops_.push_back({Op::up, fromCamera(early ? grab + d * 0.5f : to)});
  ops_.push_back({Op::wait, {}, framesFor(0.2)});
  return true;
}

bool Autoplay::planButton() {
  const int scene = e_.sceneIndex();
  auto tap = [&](const char* name) {
    Vec3 p;
    if (!pressPoint(e_.find(name), p)) return false;
    tapAt(p);
    return true;
  };
  if (cfg_.sloppy && rng_.range(0, 1) < 0.05f) {
    // Too soon: a tap on a button that may not work yet.
    for (const char* name : {"btn1", "next", "green", "home"})
      if (e_.find(name).valid() && inFrame(e_.find(name)) && tap(name)) return true;
  }
  if (scene == e_.finaleIndex()) {
    if (cfg_.end == End::stay) return false;
    const char* name = cfg_.end == End::home ? "home" : "replay";
    return enabledButton(name) && tap(name);
  }
  if (scene == kMenu) {
    // Back out of the exit dialog or the privacy panel before playing.
    for (const char* way : {"no", "PolicyClose"})
      if (enabledButton(way) && !e_.tweens().anyRunningOn(e_.find("pop"), TweenKind::move)) return tap(way);
    return enabledButton("play") && tap("play");
  }
  // The painting scene, wherever it stands in the list: the one with the
  // colour buttons. A colour is chosen while none has been painted.
  if (const char* colour = kColours[cfg_.seed % 3]; enabledButton(colour)) {
    const GameManager& gm = GameManager::instance(e_);
    if (gm.bb + gm.gg + gm.rr == 0) return tap(colour);
  }
  if (enabledButton("btn1")) return tap("btn1");
  if (enabledButton("next") && !e_.tweens().anyRunningOn(e_.find("next"), TweenKind::move)) return tap("next");
  return false;
}

}  // namespace bah
