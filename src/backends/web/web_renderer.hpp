#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/web/commands.hpp"
#include "engine/backend.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/sprite_layout.hpp"

namespace bah {

// Draws the engine's world on the page's canvas: the engine walks the frame
// (drawFrame), as for the SDL renderer, and this writes its primitives as one
// buffer of commands that the page replays on a 2D context. Pictures are SVG
// files the browser loads and rasterises; their natural size comes back from
// the page. The commands' layout is tools/web/commands.json, made into
// backends/web/commands.hpp here and page/commands.js for the page by the build.
class WebRenderer final : public Renderer, private Painter {
 public:
  static constexpr Color kBackground{150 / 255.0f, 214 / 255.0f, 1, 1};  // sky, where no picture covers

  explicit WebRenderer(Engine& engine) : engine_(engine) {}

  // Builds the frame's commands and hands them to the page.
  void draw(Viewport target) override;
  // Builds without handing over (tests of the geometry, benchmarks).
  void build(Viewport target);
  const std::vector<std::int32_t>& commands() const { return cmd_; }

  // The page loaded picture `id` (natural size in picture pixels) or could not.
  void pictureReady(int id, float width, float height);
  void pictureFailed(int id);
  // Every picture the world named so far has loaded or failed.
  bool picturesSettled() const { return pending_ == 0; }
  // Draw what stood still once into the kept picture (false: every layer every frame).
  void setKeepStill(bool on) { scratch_.keepStill = on; }
  // The page lost its kept picture (its canvas was resized or its context
  // lost): the next frame is drawn whole and kept again.
  void keptLost() { kept_ = false; }

  struct Stats {
    int items = 0;
    int images = 0;
    int texts = 0;
    bool kept = false;   // drew the kept picture anew, or mended it
    bool shown = false;  // showed it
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

  // Painter
  void clear() override;
  bool usePicture(std::string_view name, float& width, float& height) override;
  bool rasterAt(float side) override;
  void pictureQuad(const Affine& a, const SpriteQuad& q, Color tint) override;
  void text(const Affine& a, const Text& t) override;
  void box(float x, float y, float w, float h, Color c) override;
  void bar(float cx, float cy, float length, float thickness, float degrees, Color c) override;
  void label(std::string_view text, float cx, float cy, float px, Color c) override;
  bool keepsPictures() const override { return true; }
  bool keepBegin() override;
  bool keepMend() override;
  void keepEnd() override;
  bool showKept(const PixelBox& part) override;
  // The canvas keeps its pixels: the frame the page was handed last is on it.
  bool keepsTarget() const override { return handedBefore_ && kept_; }
  // A canvas cut at the left of a scaled picture samples it a shade apart.
  bool cutsInRows() const override { return true; }
  void clip(const PixelBox* box) override;

  // The picture's slot, asking the page for it on first use; null until it has loaded.
  const Picture* picture(std::string_view name, int& id);
  void drawText(const Affine& a, std::string_view text, float height, float wrapWidth, Color c, float outline = 0,
                Color outlineColor = {});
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
  FrameScratch scratch_;
  int picture_ = -1;  // chosen by usePicture
  bool pictureSvg_ = false;
  int bucket_ = 0;  // its raster size, chosen by rasterAt (0: as loaded)
  std::vector<std::int32_t> cmd_;
  std::string text_;
  std::vector<Picture> pictures_;
  std::unordered_map<std::string, int, Hash, std::equal_to<>> ids_;
  int pending_ = 0;
  // The page holds a kept picture of this size, drawn by commands it was handed.
  bool kept_ = false;
  int keptWidth_ = 0, keptHeight_ = 0;
  bool handed_ = false;        // the last frame built was handed to the page
  bool handedBefore_ = false;  // while building: the one before was
  Stats stats_;
};

}  // namespace bah
