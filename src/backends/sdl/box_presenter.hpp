#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

namespace bah {

// Shows a GL window by copying boxes of its back buffer to the screen
// (GLX_MESA_copy_sub_buffer) instead of swapping buffers. The back buffer is
// then never given away, so it keeps every pixel drawn into it, and a frame
// need draw and send only where something changed. Used where the GPU is a
// driver drawing on the CPU (Mesa's llvmpipe: under Xvfb, in a machine
// without a GPU's driver), where shading the whole window every frame is
// what the CPU spends; a real GPU swaps as usual.
class BoxPresenter {
 public:
  // Null where it cannot be: not X11, not a GL renderer, no such extension.
  static std::unique_ptr<BoxPresenter> forWindow(SDL_Window* window, SDL_Renderer* renderer);

  // The drawn boxes (target pixels, y down) on the screen; all of it when `whole`.
  void present(bool whole, const std::vector<SDL_Rect>& boxes);

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
  BoxPresenter(SDL_Renderer* renderer, void* display, unsigned long drawable, CopySubBuffer copy)
      : renderer_(renderer), display_(display), drawable_(drawable), copy_(copy) {}

  SDL_Renderer* renderer_;
  void* display_;
  unsigned long drawable_;
  CopySubBuffer copy_;
};

}  // namespace bah
