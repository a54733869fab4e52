#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/web/commands.hpp"
#include "engine/ads_sdk.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/screen_shapes.hpp"
#include "engine/sprite_layout.hpp"

namespace bah {

// Draws the engine's world on the page's canvas: the same items, order and
// geometry as the SDL renderer (sprites stretched, 3-slice or tiled, text,
// particles, then the simulated ads), written as one buffer of commands that
// the page replays on a 2D context. Pictures are SVG files the browser loads
// and rasterises; their natural size comes back from the page. The commands'
// layout is tools/web/commands.json, made into backends/web/commands.hpp here
// and page/commands.js for the page by the build.
class WebRenderer {
 public:
  static constexpr Color kBackground{150 / 255.0f, 214 / 255.0f, 1, 1};  // sky, where no picture covers

  explicit WebRenderer(Engine& engine) : engine_(engine) {}

  // Builds the frame's commands and hands them to the page.
  void draw(Viewport target);
  // Builds without handing over (tests of the geometry, benchmarks).
  void build(Viewport target);
  const std::vector<std::int32_t>& commands() const { return cmd_; }

  // The page loaded picture `id` (natural size in picture pixels) or could not.
  void pictureReady(int id, float width, float height);
  void pictureFailed(int id);
  // Every picture the world named so far has loaded or failed.
  bool picturesSettled() const { return pending_ == 0; }

  struct Stats {
    int items = 0;
    int images = 0;
    int texts = 0;
  };
  const Stats& stats() const { return stats_; }

 private:
  using Affine = ScreenAffine;

  struct Picture {
    std::string name;
    float width = 0, height = 0;  // natural size; 0 until loaded
    bool svg = true;
    bool failed = false;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };

  Affine affineOf(ObjectId id) const;
  // The picture's slot, asking the page for it on first use; null until it has loaded.
  const Picture* picture(std::string_view name, int& id);
  void drawSprite(ObjectId id, const Sprite& s);
  void drawText(const Affine& a, std::string_view text, float height, float wrapWidth, Color c, float outline = 0,
                Color outlineColor = {});
  void drawParticles(const ParticleSystem::Emitter& e);
  // What the ads SDK shows over the game.
  void drawOver();
  // Local rectangle [x0,x1]×[y0,y1] (y up) showing the picture's part
  // [u0,u1]×[v0,v1] (v down), rasterised `bucket` pixels on its longer side.
  void image(int picture, int bucket, const Affine& a, float x0, float y0, float x1, float y1, float u0, float v0,
             float u1, float v1, Color c);
  void rect(float a, float b, float c, float d, float e, float f, float x, float y, float w, float h, Color col);
  // Appends a command of `size` slots, its op in the first; returns where it starts.
  std::size_t open(std::int32_t op, int size);
  void set(std::size_t at, webcmd::IntSlot slot, std::int32_t v) { cmd_[at + static_cast<std::size_t>(slot.at)] = v; }
  void set(std::size_t at, webcmd::FloatSlot slot, float v);

  Engine& engine_;
  Viewport target_;
  View view_;
  Vec3 camera_;
  std::vector<DrawItem> items_;
  ScreenShapes shapes_;
  SpriteLayout layout_;
  std::vector<std::int32_t> cmd_;
  std::string text_;
  std::vector<Picture> pictures_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
  int pending_ = 0;
  Stats stats_;
};

}  // namespace bah
