#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "backends/sdl/pictures.hpp"
#include "backends/sdl/text.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/screen_shapes.hpp"
#include "engine/sprite_layout.hpp"

namespace bah {

// Draws the engine's world into an SDL_Renderer: sprites (stretched, 3-slice
// or tiled), text and particles, by sorting order then scene order. The
// window and the screenshots use this same code.
class WorldRenderer {
 public:
  WorldRenderer(SDL_Renderer* renderer, Engine& engine);

  // Clears the target and draws one frame for a target of this many pixels.
  void draw(Viewport target);
  // The output size changed: every picture is rasterised again at its new size.
  void dropTextures();
  // Over the frame drawn last: the screen is portrait, the game waits.
  void drawTurnHint();

  struct Stats {
    int items = 0;  // sprites, texts and emitters drawn
    int quads = 0;
    int batches = 0;  // SDL_RenderGeometry calls
  };
  const Stats& stats() const { return stats_; }
  const PictureCache& pictures() const { return pictures_; }
  PictureCache& pictures() { return pictures_; }

  static constexpr SDL_Color kBackground{150, 214, 255, 255};  // sky, where no picture covers
  // What shows where no picture covers; a colour no picture uses shows the bare spots.
  void setClearColour(SDL_Color c) { clear_ = c; }

 private:
  using Affine = ScreenAffine;

  Affine affineOf(ObjectId id) const;
  void drawAll();  // clears the target, then the world and what the overlay shows over it
  void drawSprite(ObjectId id, const Sprite& s);
  void drawText(ObjectId id, const Text& t);
  void drawParticles(const ParticleSystem::Emitter& e);
  // What the overlay shows over the game.
  void drawOver();
  // In target pixels, y down.
  void screenBox(const ScreenRect& r, SDL_Color c);
  void screenLabel(const char* text, float cx, float cy, float px, SDL_Color c);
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
  View view_;
  Vec3 camera_;
  std::vector<DrawItem> items_;
  ScreenShapes shapes_;
  SpriteLayout layout_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  SDL_Texture* batchTexture_ = nullptr;
  long frames_ = 0;
  int drawnScene_ = -1;  // the scene index of the frame drawn last
  bool geometryFailed_ = false;
  SDL_Color clear_ = kBackground;
  Stats stats_;
};

}  // namespace bah
