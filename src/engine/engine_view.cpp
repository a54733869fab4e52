#include "engine/engine.hpp"

#include <algorithm>
#include <cmath>

namespace bah {

ObjectId Engine::camera() const { return world_.find("stageCamera"); }

void Engine::setViewport(Viewport v) {
  const Vec2 under = view_.fromScreen(pointer_);
  view_ = View::of(v);
  pointer_ = view_.toScreen(under.x, under.y);
}

Vec3 Engine::cameraPosition() const { return world_.worldPosition(camera()); }

Vec3 Engine::screenToWorld(Vec2 s) const {
  const Vec3 cam = cameraPosition();
  const Vec2 d = view_.fromScreen(s);
  return {cam.x + d.x, cam.y + d.y, 0};
}

Vec2 Engine::worldToScreen(Vec3 w) const {
  const Vec3 cam = cameraPosition();
  return view_.toScreen(w.x - cam.x, w.y - cam.y);
}

ObjectId Engine::hitTest(Vec3 world) const {
  // A touch on a hit area as drawn wins; only a touch that meets none goes to
  // an area widened to a fingertip, so a widened area never steals a touch.
  for (const bool widened : {false, true}) {
    ObjectId best;
    int bestOrder = 0;
    std::uint64_t bestScene = 0;
    const_cast<World&>(world_).forEach([&](ObjectId id, Object& o) {
      if (!o.hitArea || !o.hitArea->enabled || !world_.activeInHierarchy(id)) return;
      // A hidden piece (alpha 0) must not catch the touch meant for what is under it.
      if (o.sprite && o.sprite->color.a <= 0.01f) return;
      const Transform2D t = world_.worldTransform(id);
      const Vec3 local = t.inverse(world);
      const HitArea& h = *o.hitArea;
      Vec2 half = h.size * 0.5f;
      if (widened) {
        if (!(std::abs(t.scale.x) > 0) || !(std::abs(t.scale.y) > 0)) return;
        half.x = std::max(half.x, kMinTouchSide * 0.5f / std::abs(t.scale.x));
        half.y = std::max(half.y, kMinTouchSide * 0.5f / std::abs(t.scale.y));
      }
      if (std::abs(local.x - h.offset.x) > half.x || std::abs(local.y - h.offset.y) > half.y) return;
      const int order = o.sprite ? o.sprite->order : (o.text ? o.text->order : 0);
      if (!best.valid() || order > bestOrder || (order == bestOrder && o.sceneOrder > bestScene)) {
        best = id;
        bestOrder = order;
        bestScene = o.sceneOrder;
      }
    });
    if (best.valid()) return best;
  }
  return {};
}

}  // namespace bah
