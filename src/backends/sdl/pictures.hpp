#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "backends/sdl/picture_store.hpp"
#include "engine/draw_list.hpp"

namespace bah {

class Log;
class SceneLoader;

// The width and height an SVG file asks for ("width"/"height" on <svg>, else
// its viewBox); false when they are not plain numbers.
bool svgNaturalSize(std::string_view svg, float& w, float& h);
// The width and height a PNG file's header claims; false when it is no PNG.
bool pngSize(std::string_view bytes, std::uint32_t& w, std::uint32_t& h);

// Pictures under assets/sprites, rasterised at the size they are shown and
// cached by (file, pixel bucket). A missing or broken file gives one error
// line and then draws nothing. A frame's missing pictures are noted while it
// is drawn and made together afterwards (makeMissing), on several cores and
// from the store where it has them: the menu's first frame waits for its
// largest picture, not for all of them one after the other.
class PictureCache {
 public:
  struct File {
    std::string name;             // as the scene gives it, for the error line
    std::string bytes;            // the file, kept to rasterise other sizes
    float width = 0, height = 0;  // natural size in picture pixels
    bool svg = true;
    bool broken = false;
    struct Sized {
      int bucket;
      SDL_Texture* texture;
      long lastUsed;
    };
    std::vector<Sized> sizes;
  };

  PictureCache(SDL_Renderer* renderer, const SceneLoader& loader, Log& log);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The file under sprites/, read on first use; null when it cannot be drawn.
  File* file(std::string_view picture);
  // A texture at least `largestSide` pixels on the picture's longer side;
  // null when there is none yet, noted for makeMissing().
  SDL_Texture* texture(File& f, float largestSide);
  // Makes every texture noted missing since the last call; false when none was.
  bool makeMissing();
  // Where rasterised pictures are kept between runs (off unless set).
  void setStore(PictureStore store);

  void beginFrame() { ++frame_; }
  // Pictures bigger than the screen (skies, hills) are rasterised at most at
  // its size and stretched: sharp enough, and far less memory and start-up time.
  void limitSide(int px) { maxSide_ = static_cast<float>(px); }
  // Frees textures not drawn for a while (a scene that is gone, old sizes).
  void sweep(long unusedFrames);
  // Frees every texture; files stay known (the window changed size).
  void clearTextures();
  std::size_t textureCount() const;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Job {
    File* file;
    int bucket;
    SDL_Surface* surface = nullptr;
    std::string error;       // why it could not be rasterised
    std::string storeError;  // why the store could not keep it
  };
  void surfaceFor(Job& job) const;  // on any thread
  void upload(Job& job);            // on the renderer's thread
  void failAll(std::vector<Job>& jobs);
  void afterMaking();
  void fail(File& f, const std::string& why);

  SDL_Renderer* renderer_;
  const SceneLoader& loader_;
  Log& log_;
  std::unordered_map<std::string, File, Hash, std::equal_to<>> files_;
  long frame_ = 0;
  float maxSide_ = 1e9f;
  std::vector<Job> missing_;
  PictureStore store_;
  bool storeFailed_ = false;  // said once
};

}  // namespace bah
