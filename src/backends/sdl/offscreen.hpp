#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "backends/sdl/renderer.hpp"

namespace bah {

// The world drawn by SDL's software renderer into an RGBA surface: the same
// drawing code as the window, with no display and no video subsystem.
class Offscreen {
 public:
  // Check ok(): false after one error line in the engine's log.
  Offscreen(Engine& engine, int width, int height);
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  void draw();
  // For a target of width x height (at most the picture's) in its top-left
  // corner, on the same renderer: as a window that changed size draws.
  void drawAt(int width, int height);
  // The caller's own painter calls on the whole picture, as draw() makes the engine's.
  void drawCalls(const std::function<void(Painter&)>& calls);
  bool savePng(const std::string& path);
  // RGBA32, straight alpha; valid after draw().
  SDL_Surface* surface() const { return surface_; }
  WorldRenderer& world() { return *world_; }

 private:
  Engine& engine_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<WorldRenderer> world_;
};

}  // namespace bah
