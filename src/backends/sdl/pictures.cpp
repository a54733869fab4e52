#include "backends/sdl/pictures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.hpp"
#include "engine/scene_loader.hpp"

namespace bah {

namespace {

bool plainNumber(std::string_view v, float& out) {
  if (v.size() >= 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
  if (v.empty() || v.size() > 31) return false;
  char buf[32];
  v.copy(buf, v.size());
  buf[v.size()] = 0;
  char* end = nullptr;
  const float f = std::strtof(buf, &end);
  if (end != buf + v.size() || !(f > 0) || !std::isfinite(f)) return false;
  out = f;
  return true;
}

// The value of attribute `name` inside one tag, or empty.
std::string_view attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = 0; (at = tag.find(name, at)) != std::string_view::npos; at += name.size()) {
    const bool startsWord =
        at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
    std::size_t p = at + name.size();
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (!startsWord || p >= tag.size() || tag[p] != '=') continue;
    ++p;
    while (p < tag.size() && tag[p] == ' ') ++p;
    if (p >= tag.size() || (tag[p] != '"' && tag[p] != '\'')) return {};
    const std::size_t close = tag.find(tag[p], p + 1);
    if (close == std::string_view::npos) return {};
    return tag.substr(p + 1, close - p - 1);
  }
  return {};
}

}  // namespace

bool svgNaturalSize(std::string_view svg, float& w, float& h) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string_view::npos) return false;
  const std::size_t close = svg.find('>', open);
  if (close == std::string_view::npos) return false;
  const std::string_view tag = svg.substr(open, close - open);
  if (plainNumber(attribute(tag, "width"), w) && plainNumber(attribute(tag, "height"), h)) return true;
  const std::string_view box = attribute(tag, "viewBox");
  if (box.empty()) return false;
  std::istringstream in{std::string(box)};
  float x, y, bw, bh;
  if (!(in >> x >> y >> bw >> bh) || !(bw > 0) || !(bh > 0)) return false;
  w = bw;
  h = bh;
  return true;
}

PictureCache::PictureCache(SDL_Renderer* renderer, const SceneLoader& loader, Log& log)
    : renderer_(renderer), loader_(loader), log_(log) {}

PictureCache::~PictureCache() { clearTextures(); }

void PictureCache::fail(File& f, const std::string& why) {
  f.broken = true;
  f.bytes.clear();
  log_.error("sprites/" + f.name + ": " + why);
}

PictureCache::File* PictureCache::file(std::string_view picture) {
  auto it = files_.find(picture);
  if (it != files_.end()) return it->second.broken ? nullptr : &it->second;
  File& f = files_.emplace(std::string(picture), File{}).first->second;
  f.name = std::string(picture);
  std::string full;
  if (!loader_.resolve("sprites/" + f.name, full)) {
    fail(f, "path leaves the assets folder");
    return nullptr;
  }
  std::ifstream in(full, std::ios::binary);
  if (!in) {
    fail(f, "cannot open the picture");
    return nullptr;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  f.bytes = buf.str();
  const std::string& n = f.name;
  f.svg = n.size() >= 4 && SDL_strcasecmp(n.c_str() + n.size() - 4, ".svg") == 0;
  if (f.svg && svgNaturalSize(f.bytes, f.width, f.height)) return &f;
  if (f.svg && f.bytes.find("<svg") == std::string::npos) {
    // SDL_image would leak the empty parse of a file that is no SVG at all.
    fail(f, "not an SVG picture");
    return nullptr;
  }
  // Not plain numbers, or not an SVG: let SDL_image tell the size.
  SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
  SDL_Surface* s = f.svg ? IMG_LoadSizedSVG_RW(rw, 0, 0) : IMG_Load_RW(rw, 0);
  SDL_RWclose(rw);
  if (!s) {
    fail(f, std::string("not a picture SDL_image can read (") + IMG_GetError() + ")");
    return nullptr;
  }
  f.width = static_cast<float>(s->w);
  f.height = static_cast<float>(s->h);
  SDL_FreeSurface(s);
  return &f;
}

SDL_Texture* PictureCache::rasterise(File& f, int bucket) {
  SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
  SDL_Surface* s = nullptr;
  if (f.svg) {
    // One side only: SDL_image keeps the picture's aspect.
    const bool wide = f.width >= f.height;
    s = IMG_LoadSizedSVG_RW(rw, wide ? bucket : 0, wide ? 0 : bucket);
  } else {
    s = IMG_Load_RW(rw, 0);
  }
  SDL_RWclose(rw);
  if (!s) {
    fail(f, std::string("not a picture SDL_image can read (") + IMG_GetError() + ")");
    return nullptr;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) {
    fail(f, std::string("cannot make a texture (") + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

SDL_Texture* PictureCache::texture(File& f, float largestSide) {
  if (f.broken) return nullptr;
  // Pictures that are not SVG have one size only.
  const int bucket = f.svg ? pictureBucket(std::min(largestSide, maxSide_)) : 0;
  for (auto& s : f.sizes)
    if (s.bucket == bucket) {
      s.lastUsed = frame_;
      return s.texture;
    }
  SDL_Texture* t = rasterise(f, bucket);
  if (t) f.sizes.push_back({bucket, t, frame_});
  return t;
}

void PictureCache::sweep(long unusedFrames) {
  for (auto& [name, f] : files_) {
    auto& v = f.sizes;
    for (auto& s : v)
      if (frame_ - s.lastUsed > unusedFrames) {
        SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
      }
    v.erase(std::remove_if(v.begin(), v.end(), [](const File::Sized& s) { return !s.texture; }), v.end());
  }
}

void PictureCache::clearTextures() {
  for (auto& [name, f] : files_) {
    for (auto& s : f.sizes) SDL_DestroyTexture(s.texture);
    f.sizes.clear();
  }
}

std::size_t PictureCache::textureCount() const {
  std::size_t n = 0;
  for (auto& [name, f] : files_) n += f.sizes.size();
  return n;
}

}  // namespace bah
