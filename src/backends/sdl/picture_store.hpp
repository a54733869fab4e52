#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace bah {

struct PictureStoreLimits {
  std::uintmax_t maxBytes = std::uintmax_t{96} << 20;   // the folder never holds more
  std::uintmax_t keepBytes = std::uintmax_t{64} << 20;  // what pruning leaves
  std::uintmax_t minFree = std::uintmax_t{256} << 20;   // space on the disk that no write takes
};

// Rasterised pictures kept on disk between runs, so that a start shows its
// first frame without rasterising the big SVGs again: one file per
// (picture's bytes, pixel bucket), named by a hash of both, holding raw
// RGBA pixels. Anything unexpected in a file is a miss, never an error:
// the picture is rasterised again and the file written anew.
//
// The folder is the user's own, mode 0700, and never a symbolic link (or it
// is not used); files are opened without following links, without
// blocking, only when regular and of the size their header says; new ones
// are written under a name nobody could guess. Writes stop at the cap and
// when the disk is nearly full.
class PictureStore {
 public:
  using Limits = PictureStoreLimits;
  // An empty folder keeps nothing.
  explicit PictureStore(std::string folder = {}, Limits limits = {});

  bool on() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }

  // The pixels kept for this picture at this bucket (RGBA32), or null.
  SDL_Surface* load(std::string_view bytes, int bucket) const;
  // Keeps an RGBA32 surface; false (and `why`) when the folder cannot take it.
  bool save(std::string_view bytes, int bucket, SDL_Surface* s, std::string& why) const;
  // Deletes the least recently used files until the folder holds at most
  // `keepBytes`, once it holds more than `maxBytes`.
  void prune(std::uintmax_t maxBytes, std::uintmax_t keepBytes) const;
  // By the limits: at the start, and whenever this run's writes have brought
  // the folder near its cap.
  void prune() const;
  bool nearCap() const;

  // $XDG_CACHE_HOME/build-a-house/pictures, else ~/.cache/...; empty without either.
  static std::string defaultFolder();

 private:
  static std::string nameOf(std::uint64_t key, int bucket);
  // The folder, opened as a directory that is the user's own; -1 and `why` if it is not.
  int openFolder(bool create, std::string& why) const;

  std::string folder_;
  Limits limits_;
  // Bytes the folder holds as far as this run knows (shared by copies).
  std::shared_ptr<std::atomic<std::uintmax_t>> held_;
};

// The store's key for a picture's bytes at a bucket (also holds the
// rasteriser's version: a new SDL_image rasterises anew).
std::uint64_t pictureKey(std::string_view bytes, int bucket);

}  // namespace bah
