#include "backends/sdl/window_state.hpp"

namespace bah {

WindowState::Change WindowState::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: return Change::quit;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: background_ = false, unfocused_ = false; break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: return Change::resized;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false, unfocused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: unfocused_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: unfocused_ = false; break;
        case SDL_WINDOWEVENT_CLOSE: return Change::quit;
        default: break;
      }
      break;
    default: break;
  }
  return Change::none;
}

}  // namespace bah
