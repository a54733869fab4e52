#include "backends/sdl/picture_store.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace bah {

namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'B', 'A', 'H', 'P', 'I', 'X', '1', '\n'};
constexpr int kMaxSide = 8192;

// What a file starts with; the pixels follow, four bytes each, row by row.
struct Header {
  char magic[8];
  std::uint32_t width, height;
  std::uint64_t key;
};
static_assert(sizeof(Header) == 24);

std::uint64_t fnv1a(std::uint64_t h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
  return h;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::uint64_t pictureKey(std::string_view bytes, int bucket) {
  const SDL_version* v = IMG_Linked_Version();
  const int salt[] = {v->major, v->minor, v->patch, bucket, static_cast<int>(sizeof(Header))};
  std::uint64_t h = fnv1a(0xcbf29ce484222325ULL, salt, sizeof salt);
  return fnv1a(h, bytes.data(), bytes.size());
}

PictureStore::PictureStore(std::string folder) : folder_(std::move(folder)) {}

std::string PictureStore::defaultFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.cache";
  return base.empty() ? std::string() : base + "/build-a-house/pictures";
}

std::string PictureStore::pathOf(std::uint64_t key, int bucket) const {
  char name[48];
  std::snprintf(name, sizeof name, "/%016llx-%d.rgba", static_cast<unsigned long long>(key), bucket);
  return folder_ + name;
}

SDL_Surface* PictureStore::load(std::string_view bytes, int bucket) const {
  if (!on()) return nullptr;
  const std::uint64_t key = pictureKey(bytes, bucket);
  const std::string path = pathOf(key, bucket);
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  Header h{};
  if (std::fread(&h, sizeof h, 1, f.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key ||
      h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide)
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                                  SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const std::size_t row = std::size_t{h.width} * 4;
  bool whole = true;
  for (int y = 0; y < s->h && whole; ++y)
    whole = std::fread(static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, row, 1, f.get()) == 1;
  // A file cut short or with more after it was not written by save().
  if (!whole || std::fgetc(f.get()) != EOF) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  std::error_code ec;
  fs::last_write_time(path, fs::file_time_type::clock::now(), ec);  // recently used: pruned last
  return s;
}

bool PictureStore::save(std::string_view bytes, int bucket, SDL_Surface* s, std::string& why) const {
  if (!on() || !s || s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w > kMaxSide || s->h > kMaxSide) return true;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const std::uint64_t key = pictureKey(bytes, bucket);
  const std::string path = pathOf(key, bucket);
  // Written aside and renamed: a reader never sees half a file.
  const std::string temp = path + ".part" + std::to_string(getpid()) + "-" + std::to_string(SDL_ThreadID());
  File f(std::fopen(temp.c_str(), "wb"));
  if (!f) {
    why = std::strerror(errno);
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.width = static_cast<std::uint32_t>(s->w);
  h.height = static_cast<std::uint32_t>(s->h);
  h.key = key;
  bool ok = std::fwrite(&h, sizeof h, 1, f.get()) == 1;
  const std::size_t row = static_cast<std::size_t>(s->w) * 4;
  for (int y = 0; y < s->h && ok; ++y)
    ok = std::fwrite(static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, row, 1,
                     f.get()) == 1;
  ok = std::fflush(f.get()) == 0 && ok;
  if (!ok) why = std::strerror(errno);
  f.reset();
  if (ok) {
    fs::rename(temp, path, ec);
    if (ec) {
      ok = false;
      why = ec.message();
    }
  }
  if (!ok) fs::remove(temp, ec);
  return ok;
}

void PictureStore::prune(std::uintmax_t maxBytes, std::uintmax_t keepBytes) const {
  if (!on()) return;
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    std::uintmax_t size;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const auto size = it->file_size(ec);
    const auto used = it->last_write_time(ec);
    if (ec) continue;
    if (it->path().extension() != ".rgba") {
      // What a run that stopped while writing left behind.
      if (it->path().filename().string().find(".rgba.part") != std::string::npos &&
          fs::file_time_type::clock::now() - used > std::chrono::minutes(10))
        fs::remove(it->path(), ec);
      continue;
    }
    entries.push_back({it->path(), used, size});
    total += size;
  }
  if (total <= maxBytes) return;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& e : entries) {
    if (total <= keepBytes) break;
    if (fs::remove(e.path, ec)) total -= e.size;
  }
}

}  // namespace bah
