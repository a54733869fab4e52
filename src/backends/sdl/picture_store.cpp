#include "backends/sdl/picture_store.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "engine/files.hpp"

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

// Closes a descriptor when it goes.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

bool readFull(int fd, void* to, std::size_t n) {
  auto* p = static_cast<char*>(to);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

std::uintmax_t fileBytes(std::uint32_t w, std::uint32_t h) { return sizeof(Header) + std::uintmax_t{w} * h * 4; }

}  // namespace

std::uint64_t pictureKey(std::string_view bytes, int bucket) {
  const SDL_version* v = IMG_Linked_Version();
  const int salt[] = {v->major, v->minor, v->patch, bucket, static_cast<int>(sizeof(Header))};
  std::uint64_t h = fnv1a(0xcbf29ce484222325ULL, salt, sizeof salt);
  return fnv1a(h, bytes.data(), bytes.size());
}

PictureStore::PictureStore(std::string folder, Limits limits)
    : folder_(std::move(folder)), limits_(limits), held_(std::make_shared<std::atomic<std::uintmax_t>>(0)) {}

std::string PictureStore::defaultFolder() {
  std::string base;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home == '/') base = std::string(home) + "/.cache";
  return base.empty() ? std::string() : base + "/build-a-house/pictures";
}

std::string PictureStore::nameOf(std::uint64_t key, int bucket) {
  char name[48];
  std::snprintf(name, sizeof name, "%016llx-%d.rgba", static_cast<unsigned long long>(key), bucket);
  return name;
}

int PictureStore::openFolder(bool create, std::string& why) const {
  if (create) {
    std::error_code ec;
    const fs::path folder(folder_);
    if (folder.has_parent_path()) fs::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
      why = std::strerror(errno);
      return -1;
    }
  }
  // The last step of the path is never followed: a link there would send
  // the pixels, and the pruning, into a folder of someone else's choosing.
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    struct stat st {};
    why = errno == ELOOP || errno == ENOTDIR
              ? (::lstat(folder_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? "is a symbolic link" : "is not a folder")
              : std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    ::close(fd);
    why = "is not the user's own folder";
    return -1;
  }
  // Made by an older copy with the default mode: the user's pictures are theirs alone.
  if ((st.st_mode & 077) != 0) ::fchmod(fd, 0700);
  return fd;
}

SDL_Surface* PictureStore::load(std::string_view bytes, int bucket) const {
  if (!on()) return nullptr;
  std::string why;
  const Fd dir(openFolder(false, why));
  if (dir.fd < 0) return nullptr;
  const std::uint64_t key = pictureKey(bytes, bucket);
  // Without blocking: a FIFO planted here would hold the window for good.
  const Fd f(::openat(dir.fd, nameOf(key, bucket).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (f.fd < 0 || ::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  Header h{};
  if (!readFull(f.fd, &h, sizeof h) || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key ||
      h.width == 0 || h.height == 0 || h.width > kMaxSide || h.height > kMaxSide)
    return nullptr;
  // The whole file is what the header says, before a pixel is allocated.
  if (static_cast<std::uintmax_t>(st.st_size) != fileBytes(h.width, h.height)) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(h.width), static_cast<int>(h.height), 32,
                                                  SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const std::size_t row = std::size_t{h.width} * 4;
  bool whole = true;
  for (int y = 0; y < s->h && whole; ++y)
    whole = readFull(f.fd, static_cast<char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, row);
  if (!whole) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  ::futimens(f.fd, nullptr);  // recently used: pruned last
  return s;
}

bool PictureStore::save(std::string_view bytes, int bucket, SDL_Surface* s, std::string& why) const {
  if (!on() || !s || s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w > kMaxSide || s->h > kMaxSide) return true;
  const Fd dir(openFolder(true, why));
  if (dir.fd < 0) return false;
  const auto size = fileBytes(static_cast<std::uint32_t>(s->w), static_cast<std::uint32_t>(s->h));
  struct statvfs disk {};
  if (::fstatvfs(dir.fd, &disk) == 0 && std::uintmax_t{disk.f_bavail} * disk.f_frsize < limits_.minFree + size) {
    why = "the disk is nearly full";
    return false;
  }
  // Past the cap this one waits for the next pruning; the picture is drawn all the same.
  if (held_->load() + size > limits_.maxBytes) return true;
  const std::uint64_t key = pictureKey(bytes, bucket);
  const std::string name = nameOf(key, bucket);
  // Written aside and renamed: a reader never sees half a file.
  std::string temp;
  const int fd = createUnique(name + ".part", temp, 0600, dir.fd);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.width = static_cast<std::uint32_t>(s->w);
  h.height = static_cast<std::uint32_t>(s->h);
  h.key = key;
  bool ok = writeAll(fd, {reinterpret_cast<const char*>(&h), sizeof h});
  const std::size_t row = static_cast<std::size_t>(s->w) * 4;
  for (int y = 0; y < s->h && ok; ++y)
    ok = writeAll(fd, {static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch, row});
  if (!ok) why = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  if (ok && ::renameat(dir.fd, temp.c_str(), dir.fd, name.c_str()) != 0) {
    ok = false;
    why = std::strerror(errno);
  }
  if (!ok) ::unlinkat(dir.fd, temp.c_str(), 0);
  if (ok) *held_ += size;
  return ok;
}

bool PictureStore::nearCap() const { return on() && held_->load() > limits_.keepBytes; }

void PictureStore::prune() const { prune(limits_.maxBytes, limits_.keepBytes); }

void PictureStore::prune(std::uintmax_t maxBytes, std::uintmax_t keepBytes) const {
  if (!on()) return;
  std::string why;
  // Only in a folder that is the user's own: a link there must not make it delete elsewhere.
  if (Fd dir(openFolder(false, why)); dir.fd < 0) return;
  struct Entry {
    fs::path path;
    fs::file_time_type used;
    std::uintmax_t size;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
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
  if (total > maxBytes) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
      if (total <= keepBytes) break;
      if (fs::remove(e.path, ec)) total -= e.size;
    }
  }
  held_->store(total);
}

}  // namespace bah
