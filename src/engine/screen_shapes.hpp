#pragma once
// What a back end draws over the world, in target pixels (origin top-left,
// y down) and in order: filled boxes, bars turned about their centre, and
// one-line labels. What shows something of its own on top of the game (an
// Overlay, engine/services.hpp) lays it out once as shapes; every renderer
// draws the same shapes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math.hpp"

namespace bah {

// Screen rectangle in pixels, origin top-left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

struct ScreenShape {
  enum class Kind : std::uint8_t { box, bar, label };
  Kind kind = Kind::box;
  // box: top-left x, y and size w × h. bar: centre x, y, length w, thickness
  // h. label: centre x, y, text h pixels high.
  float x = 0, y = 0, w = 0, h = 0;
  float degrees = 0;  // bar: turned clockwise on the screen
  Color color;
  std::string text;  // label
};

struct ScreenShapes {
  std::vector<ScreenShape> items;  // kept between frames

  void clear() { items.clear(); }
  void box(float x, float y, float w, float h, Color c) {
    items.push_back({ScreenShape::Kind::box, x, y, w, h, 0, c, {}});
  }
  void bar(float cx, float cy, float length, float thickness, float degrees, Color c) {
    items.push_back({ScreenShape::Kind::bar, cx, cy, length, thickness, degrees, c, {}});
  }
  void label(std::string text, float cx, float cy, float px, Color c) {
    items.push_back({ScreenShape::Kind::label, cx, cy, 0, px, 0, c, std::move(text)});
  }
};

}  // namespace bah
