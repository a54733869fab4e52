#include "backends/sdl/input.hpp"

#include "engine/engine.hpp"

namespace bah {

PointerSpace PointerSpace::of(SDL_Window* window, SDL_Renderer* renderer) {
  PointerSpace s;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  if (renderer) SDL_GetRendererOutputSize(renderer, &s.outputW, &s.outputH);
  if (ww > 0 && wh > 0) {
    s.scaleX = static_cast<float>(s.outputW) / static_cast<float>(ww);
    s.scaleY = static_cast<float>(s.outputH) / static_cast<float>(wh);
  }
  return s;
}

bool PointerInput::handle(const SDL_Event& e, Engine& engine, const PointerSpace& space) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // the finger event carries it
      if (e.button.button != SDL_BUTTON_LEFT) return true;
      const Vec2 p{static_cast<float>(e.button.x) * space.scaleX, static_cast<float>(e.button.y) * space.scaleY};
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        if (owner_ != Owner::none) return true;
        owner_ = Owner::mouse;
        engine.pointerDown(p);
      } else {
        if (owner_ != Owner::mouse) return true;
        owner_ = Owner::none;
        engine.pointerUp(p);
      }
      last_ = p;
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID || owner_ == Owner::finger) return true;
      last_ = {static_cast<float>(e.motion.x) * space.scaleX, static_cast<float>(e.motion.y) * space.scaleY};
      engine.pointerMove(last_);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // the mouse event carries it
      const Vec2 p{e.tfinger.x * static_cast<float>(space.outputW), e.tfinger.y * static_cast<float>(space.outputH)};
      const bool mine = owner_ == Owner::finger && e.tfinger.touchId == touch_ && e.tfinger.fingerId == finger_;
      if (e.type == SDL_FINGERDOWN) {
        if (owner_ != Owner::none) return true;
        owner_ = Owner::finger;
        touch_ = e.tfinger.touchId;
        finger_ = e.tfinger.fingerId;
        engine.pointerDown(p);
      } else if (!mine) {
        return true;
      } else if (e.type == SDL_FINGERMOTION) {
        engine.pointerMove(p);
      } else {
        owner_ = Owner::none;
        engine.pointerUp(p);
      }
      last_ = p;
      return true;
    }
    default: return false;
  }
}

void PointerInput::cancel(Engine& engine) {
  if (owner_ == Owner::none) return;
  owner_ = Owner::none;
  engine.pointerUp(last_);
}

}  // namespace bah
