#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace bah {

// Rasterised pictures kept on disk between runs, so that a start shows its
// first frame without rasterising the big SVGs again: one file per
// (picture's bytes, pixel bucket), named by a hash of both, holding raw
// RGBA pixels. Anything unexpected in a file is a miss, never an error:
// the picture is rasterised again and the file written anew.
class PictureStore {
 public:
  // An empty folder keeps nothing.
  explicit PictureStore(std::string folder = {});

  bool on() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }

  // The pixels kept for this picture at this bucket (RGBA32), or null.
  SDL_Surface* load(std::string_view bytes, int bucket) const;
  // Keeps an RGBA32 surface; false (and `why`) when the folder cannot take it.
  bool save(std::string_view bytes, int bucket, SDL_Surface* s, std::string& why) const;
  // Deletes the least recently used files until the folder holds at most
  // `keepBytes`, once it holds more than `maxBytes`.
  void prune(std::uintmax_t maxBytes, std::uintmax_t keepBytes) const;

  // $XDG_CACHE_HOME/build-a-house/pictures, else ~/.cache/...; empty without either.
  static std::string defaultFolder();

 private:
  std::string pathOf(std::uint64_t key, int bucket) const;

  std::string folder_;
};

// The store's key for a picture's bytes at a bucket (also holds the
// rasteriser's version: a new SDL_image rasterises anew).
std::uint64_t pictureKey(std::string_view bytes, int bucket);

}  // namespace bah
