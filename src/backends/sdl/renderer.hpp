#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backends/sdl/box_presenter.hpp"
#include "backends/sdl/pictures.hpp"
#include "backends/sdl/text.hpp"
#include "engine/backend.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/sprite_layout.hpp"

namespace bah {

// Draws the engine's world into an SDL_Renderer: the engine walks the frame
// (drawFrame), this paints its primitives as batched textured quads. The
// window and the screenshots use this same code.
// What stood still is kept in a target texture of the output's size and
// format (the kept picture), so blending into it gives the bytes blending
// into the output would, and showing it is a plain copy.
class WorldRenderer final : public Renderer, private Painter {
 public:
  // `outputFormat`: the pixel format of what the renderer draws on; unknown
  // asks SDL (the window's for a software renderer, else its first texture format).
  WorldRenderer(SDL_Renderer* renderer, Engine& engine, Uint32 outputFormat = SDL_PIXELFORMAT_UNKNOWN);
  ~WorldRenderer() override;
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  // Clears the target and draws one frame for a target of this many pixels.
  void draw(Viewport target) override;
  // The output size changed or the device lost its textures: every picture
  // is rasterised again at its new size, and the kept picture drawn anew.
  void dropTextures();
  // The kept picture's pixels are gone (SDL_RENDER_TARGETS_RESET: target
  // textures lose what they held, the others keep it): drawn anew.
  void dropKept();
  // False: every layer drawn every frame, nothing kept (--redraw-all).
  void setKeepStill(bool on);
  // A frame of the caller's own painter calls instead of the engine's walk,
  // on a target of this many pixels (the tests of the kept picture).
  void drawCalls(Viewport target, const std::function<void(Painter&)>& calls);
  // Over the frame drawn last: the screen is portrait, the game waits.
  void drawTurnHint();
  // Shows the frame in the window: on a software renderer, or through a
  // BoxPresenter, only the boxes that changed go to the screen (none when
  // nothing did); else a GPU's swap, all of it.
  void present();
  // From now on the window is shown through `boxes` (null: swapped whole).
  void presentBy(std::unique_ptr<BoxPresenter> boxes) {
    boxes_ = std::move(boxes);
    targetHeld_ = false;
  }
  // The target no longer shows the last frame (the window was uncovered
  // and its pixels are gone there): the next frame is painted whole.
  void targetLost() { targetHeld_ = false; }

  struct Stats {
    int items = 0;  // sprites, texts and emitters drawn
    int quads = 0;
    int batches = 0;     // SDL_RenderGeometry calls
    bool kept = false;   // what stood still was drawn into the kept picture
    bool shown = false;  // the kept picture was shown
    int patches = -1;    // boxes painted where only they changed; -1: all of the target
    int mended = -1;     // boxes the kept picture was mended in; -1: not mended
  };
  const Stats& stats() const { return stats_; }
  const PictureCache& pictures() const { return pictures_; }
  PictureCache& pictures() { return pictures_; }

  static constexpr SDL_Color kBackground{150, 214, 255, 255};  // sky, where no picture covers
  // What shows where no picture covers; a colour no picture uses shows the bare spots.
  void setClearColour(SDL_Color c) { clear_ = c; }

 private:
  using Affine = ScreenAffine;

  void drawAll();  // clears the target, then the world and what the overlay shows over it

  // Painter
  void clear() override;
  bool usePicture(std::string_view name, float& width, float& height) override;
  bool rasterAt(float side) override;
  void pictureQuad(const Affine& a, const SpriteQuad& q, Color tint) override;
  void text(const Affine& a, const Text& t) override;
  bool textExtent(const Affine& a, const Text& t, float& halfWidth, float& halfHeight) override;
  // A text's lines as drawn: its letters and its outline, made when missing.
  struct TextLines {
    TextCache::Line letters, edge;
    float unit = 1;  // local units per texture pixel
  };
  TextLines textLines(const Affine& a, const Text& t);
  void box(float x, float y, float w, float h, Color c) override;
  void bar(float cx, float cy, float length, float thickness, float degrees, Color c) override;
  void label(std::string_view text, float cx, float cy, float px, Color c) override;
  bool keepsPictures() const override { return scratch_.keepStill; }
  bool keepBegin() override;
  bool keepMend() override;
  void keepEnd() override;
  bool showKept(const PixelBox& part) override;
  bool keepsTarget() const override { return (software_ || boxes_) && targetHeld_ && keptValid_ && !keeping_; }
  // A GPU's scissor is exact; SDL's software blits are not when cut (a
  // scaled copy cut short starts sampling elsewhere).
  bool clipsExactly() const override { return !software_; }
  void clip(const PixelBox* box) override;
  bool refuseKeep();  // false, said once
  bool keptFits() const;

  // In target pixels, y down.
  void screenBox(const ScreenRect& r, SDL_Color c);
  void screenLabel(std::string_view text, float cx, float cy, float px, SDL_Color c);
  // A rectangle [x0,x1]×[y0,y1] of local space (y up) showing texture
  // coordinates [u0,u1]×[v0,v1] (v down).
  void quad(SDL_Texture* tex, const Affine& a, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
            float v1, SDL_Color c);
  void flush();

  SDL_Renderer* renderer_;
  Engine& engine_;
  PictureCache pictures_;
  TextCache texts_;
  Viewport target_;
  FrameScratch scratch_;
  PictureCache::File* picture_ = nullptr;  // chosen by usePicture
  SDL_Texture* pictureTexture_ = nullptr;  // its raster, chosen by rasterAt
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  long frames_ = 0;
  int drawnScene_ = -1;  // the scene index of the frame drawn last
  bool geometryFailed_ = false;
  SDL_Color clear_ = kBackground;
  Stats stats_;
  Uint32 outputFormat_;
  SDL_Texture* kept_ = nullptr;
  int keptW_ = 0, keptH_ = 0;
  bool keeping_ = false;
  bool clipped_ = false;     // a clip is set (clear() then fills only its box)
  bool keptValid_ = false;   // holds what was drawn into it since it was last made or lost
  bool keptFailed_ = false;  // said once
  // A software renderer draws on a surface that keeps its pixels between
  // frames; a GPU's back buffer is undefined after each present.
  bool software_ = false;
  std::unique_ptr<BoxPresenter> boxes_;  // or a GPU's back buffer, never swapped
  bool targetHeld_ = false;              // the target shows the frame the engine painted last
  bool whole_ = false;                   // this frame painted all of the target
  std::vector<SDL_Rect> changed_;        // or only these boxes
};

}  // namespace bah
