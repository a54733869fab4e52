#include "backends/sdl/pictures.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/files.hpp"
#include "engine/log.hpp"
#include "engine/scene_loader.hpp"
#include "engine/stop.hpp"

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

bool pngSize(std::string_view bytes, std::uint32_t& w, std::uint32_t& h) {
  // The signature, then the IHDR chunk: its length, its name, width and height big-endian.
  static constexpr unsigned char kHead[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (bytes.size() < sizeof kHead + 8 ||
      bytes.compare(0, sizeof kHead, reinterpret_cast<const char*>(kHead), sizeof kHead) != 0)
    return false;
  const auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  w = be32(16);
  h = be32(20);
  return true;
}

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
  bool missing = false;
  if (const std::string why = readRegularFile(full, kMaxPictureFile, f.bytes, missing); !why.empty()) {
    fail(f, missing ? "cannot open the picture" : why);
    return nullptr;
  }
  const std::string& n = f.name;
  f.svg = n.size() >= 4 && SDL_strcasecmp(n.c_str() + n.size() - 4, ".svg") == 0;
  if (f.svg && svgNaturalSize(f.bytes, f.width, f.height)) return &f;
  if (!f.svg) {
    // The size from the header, before SDL_image allocates what it claims
    // (libpng crashes on 30000 x 30000); other formats say nothing first.
    std::uint32_t w = 0, h = 0;
    if (!pngSize(f.bytes, w, h)) {
      fail(f, "not an SVG or PNG picture");
      return nullptr;
    }
    if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide) {
      fail(f, "PNG of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than " +
                  std::to_string(kMaxPictureSide) + " a side");
      return nullptr;
    }
  }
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

void PictureCache::setStore(PictureStore store) {
  store_ = std::move(store);
  // A folder that has grown past what a few window sizes need loses its oldest.
  store_.prune();
}

void PictureCache::surfaceFor(Job& job) const {
  const File& f = *job.file;
  if (f.svg && (job.surface = store_.load(f.bytes, job.bucket))) {
    // The picture's own shape, or it is not this picture: rasterised anew.
    const float longSide = std::max(f.width, f.height), shortSide = std::min(f.width, f.height);
    const int expected = static_cast<int>(std::ceil(static_cast<float>(job.bucket) * shortSide / longSide));
    const int got = std::min(job.surface->w, job.surface->h);
    if (std::max(job.surface->w, job.surface->h) == job.bucket &&
        std::abs(got - expected) <= std::max(2, expected / 100))
      return;
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
  if (f.svg) {
    // One side only: SDL_image keeps the picture's aspect.
    const bool wide = f.width >= f.height;
    job.surface = IMG_LoadSizedSVG_RW(rw, wide ? job.bucket : 0, wide ? 0 : job.bucket);
  } else {
    job.surface = IMG_Load_RW(rw, 0);
  }
  SDL_RWclose(rw);
  if (!job.surface) {
    job.error = std::string("not a picture SDL_image can read (") + IMG_GetError() + ")";
    return;
  }
  if (f.svg) store_.save(f.bytes, job.bucket, job.surface, job.storeError);
}

void PictureCache::upload(Job& job) {
  if (!job.storeError.empty() && !storeFailed_) {
    storeFailed_ = true;
    log_.info("pictures: cannot keep rasterised pictures in " + store_.folder() + " (" + job.storeError + ")");
  }
  if (!job.surface) return;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, job.surface);
  SDL_FreeSurface(job.surface);
  job.surface = nullptr;
  if (!t) {
    job.error = std::string("cannot make a texture (") + SDL_GetError() + ")";
    return;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  job.file->sizes.push_back({job.bucket, t, frame_});
}

// After every helper is done: fail() lets go of the file's bytes.
void PictureCache::failAll(std::vector<Job>& jobs) {
  for (Job& j : jobs)
    if (!j.error.empty() && !j.file->broken) fail(*j.file, j.error);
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
  const bool noted =
      std::any_of(missing_.begin(), missing_.end(), [&](const Job& j) { return j.file == &f && j.bucket == bucket; });
  if (!noted) missing_.push_back({.file = &f, .bucket = bucket, .surface = nullptr, .error = {}, .storeError = {}});
  return nullptr;
}

bool PictureCache::makeMissing() {
  if (missing_.empty()) return false;
  std::vector<Job> jobs = std::move(missing_);
  missing_.clear();
  // The biggest first, so that no core is left with a sky at the end.
  std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.bucket > b.bucket; });
  // Asked to stop (a signal), the pictures not yet begun are left for a
  // next frame that will not come: the run ends within one picture's time.
  auto oneByOne = [&] {
    for (Job& j : jobs) {
      if (!stopSignal()) surfaceFor(j);
      upload(j);
    }
    failAll(jobs);
    afterMaking();
    return true;
  };
  const std::size_t workers = std::min<std::size_t>({jobs.size(), std::thread::hardware_concurrency(), 8});
  if (workers <= 1) return oneByOne();
  // Helpers rasterise; this thread, which owns the renderer, uploads each
  // picture as it is done and frees its pixels, so few are held at once.
  std::mutex m;
  std::condition_variable doneOne;
  std::size_t next = 0;
  std::vector<std::size_t> done;
  auto work = [&] {
    for (;;) {
      std::size_t i;
      {
        std::lock_guard lock(m);
        if (next == jobs.size()) return;
        i = next++;
      }
      if (!stopSignal()) surfaceFor(jobs[i]);
      {
        std::lock_guard lock(m);
        done.push_back(i);
      }
      doneOne.notify_one();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(workers);
  try {
    for (std::size_t k = 0; k < workers; ++k) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No thread to be had: those started do it all, or this one alone.
    if (helpers.empty()) return oneByOne();
  }
  for (std::size_t uploaded = 0; uploaded < jobs.size();) {
    std::vector<std::size_t> ready;
    {
      std::unique_lock lock(m);
      doneOne.wait(lock, [&] { return !done.empty(); });
      ready.swap(done);
    }
    for (std::size_t i : ready) upload(jobs[i]);
    uploaded += ready.size();
  }
  for (std::thread& t : helpers) t.join();
  failAll(jobs);
  afterMaking();
  return true;
}

void PictureCache::afterMaking() {
  // Resizes write a set of files each: the folder stays under its cap while the game runs.
  if (store_.nearCap()) store_.prune();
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
