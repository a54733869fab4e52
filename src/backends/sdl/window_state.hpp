#pragma once
// Whether the game in a window plays or waits, from SDL's window and app
// events. It waits while the window is hidden or minimised, the app is in
// the background, the window has lost focus, or the screen is portrait (the
// "turn sideways" hint shows then). A window shown again, or a tap on it, is
// the child coming back: focus events may come late, early or never around
// a hide and a show (a phone locked and unlocked, a window restored from a
// task bar), so a lost focus does not outlast them.
#include <SDL.h>

namespace bah {

class WindowState {
 public:
  enum class Change { none, resized, quit };

  Change handle(const SDL_Event& e);
  // The window's drawable size in pixels, when known (start and each resize).
  void setOutputSize(int width, int height) { portrait_ = height > width; }
  // A press on the window: whatever the window manager said of focus.
  void tapped() { unfocused_ = false; }

  bool paused() const { return hidden_ || background_ || unfocused_ || portrait_; }
  bool portrait() const { return portrait_; }
  // Worth drawing while paused: the window can be seen.
  bool visible() const { return !hidden_ && !background_; }

 private:
  bool hidden_ = false, background_ = false, unfocused_ = false, portrait_ = false;
};

}  // namespace bah
