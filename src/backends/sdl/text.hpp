#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <string>
#include <string_view>
#include <vector>

namespace bah {

class Log;
class SceneLoader;

// Lines of text rendered white with SDL_ttf (the vertex colour tints them),
// cached by (text, pixel size, wrap width) while they keep being drawn.
class TextCache {
 public:
  static constexpr const char* kFont = "fonts/ComicNeue-Bold.otf";
  // Installed, the assets carry no font: Debian's fonts-comic-neue has it.
  static constexpr const char* kSystemFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

  struct Line {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // pixels
  };

  TextCache(SDL_Renderer* renderer, const SceneLoader& loader, Log& log);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // `px` is the font size (em) in pixels; `wrapPx` 0 breaks only at newlines;
  // `outlinePx` > 0 gives the letters' edge alone, that many pixels wide, a
  // line larger by twice that on each axis. Null texture when there is no
  // font or nothing to show.
  Line get(std::string_view text, int px, int wrapPx, int outlinePx = 0);

  void beginFrame() { ++frame_; }
  void sweep(long unusedFrames);
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string text;
    int px, wrap, outline;
    Line line;
    long lastUsed;
  };
  bool openFont();

  SDL_Renderer* renderer_;
  const SceneLoader& loader_;
  Log& log_;
  bool ttf_ = false;
  bool fontFailed_ = false;
  TTF_Font* font_ = nullptr;
  int fontPx_ = 0;
  int fontOutline_ = 0;
  std::vector<Entry> entries_;
  long frame_ = 0;
};

}  // namespace bah
