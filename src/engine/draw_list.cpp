#include "engine/draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"

namespace bah {

bool overlayUnderGate(Engine& engine) {
  const Overlay* over = engine.overlay();
  return over && safeControls(engine.settings()) && !over->blocksGame();
}

void collectDrawList(Engine& engine, std::vector<DrawItem>& out) {
  out.clear();
  World& world = engine.world();
  world.forEach([&](ObjectId id, Object& o) {
    const bool sprite = o.sprite && !o.sprite->picture.empty() && o.sprite->color.a > 0;
    const bool text = o.text && !o.text->text.empty() && o.text->color.a > 0 && o.text->height > 0;
    if ((!sprite && !text) || !world.activeInHierarchy(id)) return;
    if (sprite) out.push_back({o.sprite->order, o.sceneOrder, DrawItem::sprite, id.index, id.gen});
    if (text) out.push_back({o.text->order, o.sceneOrder, DrawItem::text, id.index, id.gen});
  });
  const auto& emitters = engine.particles().emitters();
  for (std::size_t i = 0; i < emitters.size(); ++i) {
    const auto& e = emitters[i];
    const Object* o = world.get(e.object);
    if (!o || !o->particles || !e.preset || e.particles.empty() || !world.activeInHierarchy(e.object)) continue;
    out.push_back({o->particles->order, o->sceneOrder, DrawItem::particles, static_cast<std::uint32_t>(i), 0});
  }
  std::sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.sceneOrder != b.sceneOrder) return a.sceneOrder < b.sceneOrder;
    return a.kind < b.kind;
  });
}

int pictureBucket(float px, int cap) {
  if (!(px > 8)) return 8;
  if (px >= static_cast<float>(cap)) return cap;
  const int n = static_cast<int>(std::ceil(px));
  int top = 16;
  while (top <= n) top <<= 1;
  const int step = top / 16;  // top/2 ≤ n < top: eight steps of top/16
  return std::min(cap, (n + step - 1) / step * step);
}

}  // namespace bah
