#pragma once
// How a sprite lands on a target, the same for every back end: the
// transform from its local space to target pixels, and the textured quads
// (plain, 3-slice, or tiled and scrolled) with the size its picture is
// rasterised at.
#include <algorithm>
#include <vector>

#include "engine/engine.hpp"
#include "engine/particles.hpp"

namespace bah {

// Local object space (y up) → target pixels (y down).
struct ScreenAffine {
  float m00, m01, m10, m11, tx, ty;
  void apply(float x, float y, float& ox, float& oy) const {
    ox = m00 * x + m01 * y + tx;
    oy = m10 * x + m11 * y + ty;
  }
};
ScreenAffine screenAffine(const World& world, ObjectId id, Vec3 camera, const View& view);

// A rectangle [x0,x1]×[y0,y1] of local space showing texture coordinates
// [u0,u1]×[v0,v1] (v down).
struct SpriteQuad {
  float x0, y0, x1, y1, u0, v0, u1, v1;
};
struct SpriteLayout {
  float rasterSide = 0;           // pixels of the picture's longer side to rasterise at
  std::vector<SpriteQuad> quads;  // kept between sprites: no allocation in a steady frame
};

// False when the local rectangle [x0,x1]×[y0,y1] lies wholly off the target:
// the one off-screen test of every renderer.
bool quadOnTarget(const ScreenAffine& a, float x0, float y0, float x1, float y1, Viewport target);
// False when the sprite is empty or lies wholly off the target.
bool spriteOnTarget(const Sprite& s, const ScreenAffine& a, Viewport target);
// `pw`, `ph`: the picture's natural size in pixels. False: nothing to draw.
bool layoutSprite(const Sprite& s, const ScreenAffine& a, float pw, float ph, SpriteLayout& out);

// The pixel size an emitter's picture is rasterised at: particles are born up
// to 1.3 × the preset size, so one raster serves the whole effect. `aspect`:
// the picture's height / width.
inline float particleRasterSide(const ParticlePreset& p, float aspect, float pixelsPerUnit) {
  return std::max(p.size * 1.3f, p.sizeEnd) * pixelsPerUnit * std::max(1.0f, aspect);
}

// Each live, visible particle of an emitter as draw(a, hw, hh, colour): the
// quad [-hw,hw]×[-hh,hh] of local space under `a`.
template <class Draw>
void eachParticleQuad(const ParticleSystem::Emitter& e, double now, float aspect, Vec3 camera, const View& view,
                      Draw&& draw) {
  const float ppu = view.pixelsPerUnit;
  for (const Particle& q : e.particles) {
    Vec3 pos;
    float size;
    Color col;
    if (!ParticleSystem::sample(*e.preset, q, now, pos, size, col) || !(size > 0) || !(col.a > 0)) continue;
    const ScreenAffine a{
        ppu, 0, 0, -ppu, view.centre.x + (pos.x - camera.x) * ppu, view.centre.y - (pos.y - camera.y) * ppu};
    draw(a, size * 0.5f, size * aspect * 0.5f, col);
  }
}

}  // namespace bah
