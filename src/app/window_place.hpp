#pragma once
// Where a window opens and how big: what the command line gave, else what
// the last start left in the settings file, checked against the screens
// present (a monitor may be gone, or smaller, since).
#include <optional>
#include <vector>

namespace bah {

class Settings;
struct Options;

struct WindowPlace {
  int width = 1280, height = 720;  // screen coordinates, as SDL_CreateWindow takes them
  std::optional<int> x, y;         // none: centred
  bool fullscreen = false;
};

struct DisplayRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// The window's size range, as --width and --height accept it.
constexpr int kMinWindowWidth = 320, kMaxWindowWidth = 8192;
constexpr int kMinWindowHeight = 240, kMaxWindowHeight = 8192;

// --width, --height or --fullscreen win over the saved window. A saved size
// out of range is ignored; one no screen holds shrinks to the largest screen;
// a saved place is used only when the whole window lies on one screen.
WindowPlace chooseWindowPlace(const Options& o, const Settings& saved, const std::vector<DisplayRect>& screens);

// Keeps the window for the next start. In full screen only that choice is
// written, so the windowed size and place from before come back with it.
void rememberWindowPlace(Settings& s, const WindowPlace& now);

}  // namespace bah
