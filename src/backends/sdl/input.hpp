#pragma once
#include <SDL.h>

#include "engine/math.hpp"

namespace bah {

class Engine;

// How window coordinates become renderer output pixels: mouse events come in
// window points (half the pixels on a high-DPI screen), finger events as
// fractions of the window.
struct PointerSpace {
  float scaleX = 1, scaleY = 1;  // output pixels per window point
  int outputW = 1280, outputH = 720;
  static PointerSpace of(SDL_Window* window, SDL_Renderer* renderer);
};

// Mouse and touch reach the engine as one pointer. SDL reports a touch twice
// (finger events, and mouse events with which == SDL_TOUCH_MOUSEID; with
// SDL_HINT_MOUSE_TOUCH_EVENTS also a mouse as a finger of SDL_MOUSE_TOUCHID):
// only the real source of each is taken. The first finger down owns the
// pointer until it lifts; other fingers and the mouse wait.
class PointerInput {
 public:
  // True when `e` was a pointer event, whether it was passed on or dropped.
  bool handle(const SDL_Event& e, Engine& engine, const PointerSpace& space);
  // Ends a press whose release will never come (the window lost focus).
  void cancel(Engine& engine);
  bool held() const { return owner_ != Owner::none; }

 private:
  enum class Owner { none, mouse, finger };
  Owner owner_ = Owner::none;
  SDL_TouchID touch_ = 0;
  SDL_FingerID finger_ = 0;
  Vec2 last_{};
};

}  // namespace bah
