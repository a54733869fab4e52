#include "engine/draw_list.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"

namespace bah {

namespace {

void paintSprite(Painter& p, const Sprite& s, const ScreenAffine& a, Viewport target, SpriteLayout& layout) {
  if (!spriteOnTarget(s, a, target)) return;  // off the target: its picture not even asked for
  float pw = 0, ph = 0;
  if (!p.usePicture(s.picture, pw, ph) || !layoutSprite(s, a, pw, ph, layout)) return;
  if (!p.rasterAt(layout.rasterSide)) return;
  for (const SpriteQuad& q : layout.quads) p.pictureQuad(a, q, s.color);
}

void paintParticles(Painter& p, const ParticleSystem::Emitter& e, double now, Vec3 camera, const View& view) {
  const ParticlePreset& preset = *e.preset;
  float pw = 0, ph = 0;
  if (!p.usePicture(preset.picture, pw, ph)) return;
  const float aspect = ph / pw;
  if (!p.rasterAt(particleRasterSide(preset, aspect, view.pixelsPerUnit))) return;
  eachParticleQuad(e, now, aspect, camera, view, [&](const ScreenAffine& a, float hw, float hh, Color c) {
    p.pictureQuad(a, {-hw, -hh, hw, hh, 0, 0, 1, 1}, c);
  });
}

void paintOverlay(Engine& engine, Viewport target, Painter& p, ScreenShapes& shapes) {
  shapes.clear();
  if (const Overlay* over = engine.overlay()) over->draw(target, shapes);
  for (const ScreenShape& s : shapes.items) {
    switch (s.kind) {
      case ScreenShape::Kind::box: p.box(s.x, s.y, s.w, s.h, s.color); break;
      case ScreenShape::Kind::bar: p.bar(s.x, s.y, s.w, s.h, s.degrees, s.color); break;
      case ScreenShape::Kind::label: p.label(s.text, s.x, s.y, s.h, s.color); break;
    }
  }
}

}  // namespace

int drawFrame(Engine& engine, Viewport target, Painter& painter, FrameScratch& scratch) {
  const View view = View::of(target);
  World& world = engine.world();
  const Vec3 camera = world.worldPosition(engine.camera());
  painter.clear();
  const bool under = overlayUnderGate(engine);
  bool over = false;
  drawInOrder(
      engine, scratch.items,
      [&](ObjectId id, const Sprite& s) {
        paintSprite(painter, s, screenAffine(world, id, camera, view), target, scratch.layout);
      },
      [&](ObjectId id, const Text& t) { painter.text(screenAffine(world, id, camera, view), t); },
      [&](const ParticleSystem::Emitter& e) { paintParticles(painter, e, engine.gameTime(), camera, view); },
      [&](int order) {
        if (!under || over || order < kOverOverlayOrder) return;
        paintOverlay(engine, target, painter, scratch.shapes);
        over = true;
      });
  if (!over) paintOverlay(engine, target, painter, scratch.shapes);
  return static_cast<int>(scratch.items.size());
}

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
