#include "app/monkey.hpp"

#include <algorithm>

#include "adsdk/ads_sdk.hpp"

namespace bah {

namespace {
// Tapping these would leave the game (quit, the store page).
constexpr const char* kOffLimits[] = {"yes", "rate", "rateUs"};
}  // namespace

Monkey::Monkey(Engine& engine, std::uint64_t seed, long events, Mode mode)
    : e_(engine), rng_(seed * 2654435761u + 3), left_(events), mode_(mode) {}

bool Monkey::allowed(Vec2 s) const {
  const ObjectId hit = e_.hitTest(e_.screenToWorld(s));
  const Object* o = e_.world().get(hit);
  if (!o) return true;
  for (const char* name : kOffLimits)
    if (o->name == name) return false;
  return true;
}

Vec2 Monkey::randomPoint() {
  const Viewport v = e_.viewport();
  for (int tries = 0; tries < 20; ++tries) {
    const Vec2 p{rng_.range(0, static_cast<float>(v.width - 1)), rng_.range(0, static_cast<float>(v.height - 1))};
    if (allowed(p)) return p;
  }
  return {2, 2};
}

// Through the game's own load path, at the end of the coming frame: the scene
// left for starts and runs that one frame, as it would after a tap.
void Monkey::stayHome() {
  const int scene = e_.sceneIndex();
  if (home_ < 0) home_ = scene;
  if (scene == home_) {
    away_ = false;
    return;
  }
  if (!away_) ++returns_;
  away_ = true;
  e_.requestLoad(home_);
}

void Monkey::beforeFrame() {
  if (finished()) return;
  if (mode_ == Mode::stay) stayHome();
  if (left_ > 0) ++perScene_[e_.service<AdsSdk>() && e_.service<AdsSdk>()->blocksGame() ? kAd : e_.sceneIndex()];
  if (left_ <= 0) {  // let go at the end so autoplay starts from a clean pointer
    e_.pointerUp(at_);
    held_ = false;
    return;
  }
  --left_;
  ++sent_;
  // Staying, the scene is the point: a full-screen ad gets some taps, then
  // the way out, as a child finds it, instead of hundreds of misses.
  if (mode_ == Mode::stay && !held_ && e_.service<AdsSdk>() && e_.service<AdsSdk>()->blocksGame() &&
      rng_.range(0, 1) < 0.05f) {
    const ScreenRect r = e_.service<AdsSdk>()->onScreen(e_.viewport()).closeRect;
    at_ = {r.x + r.w / 2, r.y + r.h / 2};
    e_.pointerDown(at_);
    e_.pointerUp(at_);
    return;
  }
  const float roll = rng_.range(0, 1);
  if (held_) {
    if (roll < 0.8f) {
      // Wander, mostly near where the finger is.
      const Viewport v = e_.viewport();
      Vec2 p = at_ + Vec2{rng_.range(-60, 60), rng_.range(-60, 60)};
      if (roll < 0.1f) p = randomPoint();
      p.x = std::clamp(p.x, 0.0f, static_cast<float>(v.width - 1));
      p.y = std::clamp(p.y, 0.0f, static_cast<float>(v.height - 1));
      if (allowed(p)) at_ = p;
      e_.pointerMove(at_);
    } else {
      e_.pointerUp(at_);
      held_ = false;
    }
    return;
  }
  if (roll < 0.03f) {
    e_.backKey();
  } else if (roll < 0.5f) {
    at_ = randomPoint();  // a tap
    e_.pointerDown(at_);
    e_.pointerUp(at_);
  } else {
    at_ = randomPoint();
    e_.pointerDown(at_);
    held_ = true;
  }
}

}  // namespace bah
