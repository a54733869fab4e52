#include "backends/sdl/offscreen.hpp"

#include <SDL_image.h>

#include <algorithm>

namespace bah {

Offscreen::Offscreen(Engine& engine, int width, int height) : engine_(engine) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    engine.log().error(std::string("screenshots: no software renderer (") + SDL_GetError() + ")");
    return;
  }
  world_ = std::make_unique<WorldRenderer>(renderer_, engine);
}

Offscreen::~Offscreen() {
  world_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Offscreen::draw() {
  if (!renderer_) return;
  // The screen's insets, scaled to the picture.
  const Viewport screen = engine_.viewport();
  const float kx = static_cast<float>(surface_->w) / static_cast<float>(std::max(1, screen.width));
  const float ky = static_cast<float>(surface_->h) / static_cast<float>(std::max(1, screen.height));
  const Insets& s = screen.safe;
  world_->draw({surface_->w, surface_->h, {s.left * kx, s.top * ky, s.right * kx, s.bottom * ky}});
  SDL_RenderFlush(renderer_);
}

bool Offscreen::savePng(const std::string& path) {
  if (!renderer_) return false;
  draw();
  if (IMG_SavePNG(surface_, path.c_str()) != 0) {
    engine_.log().error("screenshots: " + path + ": cannot write (" + IMG_GetError() + ")");
    return false;
  }
  return true;
}

}  // namespace bah
