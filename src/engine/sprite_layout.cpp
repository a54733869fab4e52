#include "engine/sprite_layout.hpp"

#include <algorithm>
#include <cmath>

namespace bah {

namespace {
constexpr float kPicturePxPerUnit = 100;  // a picture's natural size: its pixels / 100 world units
constexpr int kMaxTilesPerSprite = 4096;

struct Rect {
  float x0, y0, x1, y1;
};
Rect localRect(const Sprite& s) {
  const float w = s.size.x, h = s.size.y;
  const float x0 = -s.pivot.x * w, y1 = s.pivot.y * h;
  return {x0, y1 - h, x0 + w, y1};
}
}  // namespace

ScreenAffine screenAffine(const World& world, ObjectId id, Vec3 camera, const View& view) {
  const float p = view.pixelsPerUnit;
  const Vec2 at = view.toScreen(0, 0);
  const Transform2D t = world.worldTransform(id);
  const Object* o = world.get(id);
  const float tilt = o && o->sprite ? o->sprite->tilt : 0;
  const float r = (t.rotationZ + tilt) / kDegPerRad;
  float c = std::cos(r), s = std::sin(r);
  // Quarter turns exactly: an axis-aligned quad is drawn as a rectangle,
  // where rounding noise would split it into two triangles a pixel apart.
  if (std::abs(s) < 1e-6f) s = 0, c = c < 0 ? -1.0f : 1.0f;
  if (std::abs(c) < 1e-6f) c = 0, s = s < 0 ? -1.0f : 1.0f;
  // world = position + R * (scale * local); screen y grows downwards.
  return {p * c * t.scale.x,
          -p * s * t.scale.y,
          -p * s * t.scale.x,
          -p * c * t.scale.y,
          at.x + (t.position.x - camera.x) * p,
          at.y - (t.position.y - camera.y) * p};
}

bool quadOnTarget(const ScreenAffine& a, float x0, float y0, float x1, float y1, Viewport target) {
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (int i = 0; i < 4; ++i) {
    float X, Y;
    a.apply((i & 1) ? x1 : x0, (i & 2) ? y1 : y0, X, Y);
    minX = std::min(minX, X), maxX = std::max(maxX, X), minY = std::min(minY, Y), maxY = std::max(maxY, Y);
  }
  return !(maxX < 0 || maxY < 0 || minX > static_cast<float>(target.width) || minY > static_cast<float>(target.height));
}

bool spriteOnTarget(const Sprite& s, const ScreenAffine& a, Viewport target) {
  if (!(std::abs(s.size.x) > 0) || !(std::abs(s.size.y) > 0)) return false;
  const Rect r = localRect(s);
  return quadOnTarget(a, r.x0, r.y0, r.x1, r.y1, target);
}

bool layoutSprite(const Sprite& s, const ScreenAffine& a, float pw, float ph, SpriteLayout& out) {
  out.quads.clear();
  const float w = s.size.x, h = s.size.y;
  const auto [x0, y0, x1, y1] = localRect(s);
  // Target pixels along each axis of local space.
  const float kx = std::hypot(a.m00, a.m10), ky = std::hypot(a.m01, a.m11);
  const float longest = std::max(pw, ph);

  if (s.sliceBorder > 0) {
    // Ends keep their shape at the drawn height; the middle takes the rest.
    out.rasterSide = longest * std::abs(h) * ky / ph;
    const float end = std::min(s.sliceBorder, std::abs(w) * 0.5f) * (w < 0 ? -1.0f : 1.0f);
    const float uEnd = std::clamp(s.sliceBorder / std::abs(h) * ph / pw, 0.0f, 0.5f);
    out.quads.push_back({x0, y0, x0 + end, y1, 0, 0, uEnd, 1});
    if (std::abs(w) > 2 * std::abs(end)) out.quads.push_back({x0 + end, y0, x1 - end, y1, uEnd, 0, 1 - uEnd, 1});
    out.quads.push_back({x1 - end, y0, x1, y1, 1 - uEnd, 0, 1, 1});
    return true;
  }

  if (s.tiled || s.textureOffset.x != 0 || s.textureOffset.y != 0) {
    // Texture coordinates run from the offset over `nx` × `ny` picture
    // repeats (one when stretched), wrapping at each whole picture; v is
    // counted upwards here as in the scene files.
    const float tileW = s.tiled ? pw / kPicturePxPerUnit : std::abs(w);
    const float tileH = s.tiled ? ph / kPicturePxPerUnit : std::abs(h);
    const float nx = std::abs(w) / tileW, ny = std::abs(h) / tileH;
    if (!(nx > 0) || !(ny > 0) || (nx + 1) * (ny + 1) > kMaxTilesPerSprite) return false;
    out.rasterSide = std::max(tileW * kx / pw, tileH * ky / ph) * longest;
    const float u0 = s.textureOffset.x, v0 = s.textureOffset.y;
    for (float vs = v0; vs < v0 + ny - 1e-5f;) {
      const float cellV = std::floor(vs + 1e-5f);
      const float ve = std::min(v0 + ny, cellV + 1);
      const float yb = y0 + (vs - v0) / ny * h, yt = y0 + (ve - v0) / ny * h;
      for (float us = u0; us < u0 + nx - 1e-5f;) {
        const float cellU = std::floor(us + 1e-5f);
        const float ue = std::min(u0 + nx, cellU + 1);
        const float xl = x0 + (us - u0) / nx * w, xr = x0 + (ue - u0) / nx * w;
        out.quads.push_back({xl, yb, xr, yt, std::max(0.0f, us - cellU), 1 - (ve - cellV), ue - cellU,
                             std::min(1.0f, 1 - (vs - cellV))});
        us = ue;
      }
      vs = ve;
    }
    return true;
  }

  out.rasterSide = std::max(std::abs(w) * kx / pw, std::abs(h) * ky / ph) * longest;
  out.quads.push_back({x0, y0, x1, y1, 0, 0, 1, 1});
  return true;
}

}  // namespace bah
