#pragma once
// How the world meets a screen of any shape. The scenes are laid out in a
// design frame of 12.8 × 7.2 world units around the camera; it always fits
// whole inside the screen's safe area (past notches and rounded corners),
// centred there, and the rest of the screen shows more of the world: a
// taller screen more above and below, a wider one more at the sides.
#include <algorithm>

#include "engine/math.hpp"

namespace bah {

// Pixels along each edge that the device keeps for itself.
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const Insets&, const Insets&) = default;
};

struct Viewport {
  Viewport() = default;
  Viewport(int w, int h, Insets insets = {}) : width(w), height(h), safe(insets) {}
  int width = 1280, height = 720;  // pixels
  Insets safe;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// An axis-aligned box in world units.
struct WorldRect {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(const WorldRect& r) const { return r.x0 >= x0 && r.x1 <= x1 && r.y0 >= y0 && r.y1 <= y1; }
  bool contains(Vec3 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  bool overlaps(const WorldRect& r) const { return r.x0 < x1 && r.x1 > x0 && r.y0 < y1 && r.y1 > y0; }
};

struct View {
  static constexpr float kDesignWidth = 12.8f, kDesignHeight = 7.2f;  // world units

  float pixelsPerUnit = 100;
  Vec2 centre{640, 360};  // the screen pixel the camera sits on
  Viewport port;

  static View of(Viewport v) {
    const float w = static_cast<float>(v.width), h = static_cast<float>(v.height);
    // Insets that leave no room are ignored rather than dividing by nothing.
    Insets s = v.safe;
    if (!(s.left + s.right < w) || !(s.top + s.bottom < h)) s = {};
    const float safeW = w - s.left - s.right, safeH = h - s.top - s.bottom;
    View out;
    out.port = v;
    out.port.safe = s;
    out.pixelsPerUnit = std::max(1e-3f, std::min(safeW / kDesignWidth, safeH / kDesignHeight));
    out.centre = {s.left + safeW * 0.5f, s.top + safeH * 0.5f};
    return out;
  }

  // Offsets from the camera, world units (y up) ↔ screen pixels (y down).
  Vec2 toScreen(float dx, float dy) const { return {centre.x + dx * pixelsPerUnit, centre.y - dy * pixelsPerUnit}; }
  Vec2 fromScreen(Vec2 s) const { return {(s.x - centre.x) / pixelsPerUnit, (centre.y - s.y) / pixelsPerUnit}; }

  // What the screen shows, and the part of it clear of the insets, around a camera.
  WorldRect visible(Vec3 camera) const { return around(camera, {}); }
  WorldRect safe(Vec3 camera) const { return around(camera, port.safe); }
  static WorldRect designFrame(Vec3 camera) {
    return {camera.x - kDesignWidth / 2, camera.y - kDesignHeight / 2, camera.x + kDesignWidth / 2,
            camera.y + kDesignHeight / 2};
  }

 private:
  WorldRect around(Vec3 c, Insets s) const {
    const Vec2 a = fromScreen({s.left, static_cast<float>(port.height) - s.bottom});
    const Vec2 b = fromScreen({static_cast<float>(port.width) - s.right, s.top});
    return {c.x + a.x, c.y + a.y, c.x + b.x, c.y + b.y};
  }
};

}  // namespace bah
