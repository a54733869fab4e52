#include "backends/sdl/offscreen.hpp"

#include <SDL_image.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/files.hpp"

namespace bah {

Offscreen::Offscreen(Engine& engine, int width, int height) : engine_(engine) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    engine.log().error(std::string("screenshots: no software renderer (") + SDL_GetError() + ")");
    return;
  }
  world_ = std::make_unique<WorldRenderer>(renderer_, engine, surface_->format->format);
}

Offscreen::~Offscreen() {
  world_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Offscreen::draw() { drawAt(surface_ ? surface_->w : 0, surface_ ? surface_->h : 0); }

void Offscreen::drawAt(int width, int height) {
  if (!renderer_) return;
  width = std::clamp(width, 1, surface_->w);
  height = std::clamp(height, 1, surface_->h);
  // The screen's insets, scaled to the picture.
  const Viewport screen = engine_.viewport();
  const float kx = static_cast<float>(width) / static_cast<float>(std::max(1, screen.width));
  const float ky = static_cast<float>(height) / static_cast<float>(std::max(1, screen.height));
  const Insets& s = screen.safe;
  world_->draw({width, height, {s.left * kx, s.top * ky, s.right * kx, s.bottom * ky}});
  SDL_RenderFlush(renderer_);
}

void Offscreen::drawCalls(const std::function<void(Painter&)>& calls) {
  if (!renderer_) return;
  world_->drawCalls({surface_->w, surface_->h}, calls);
  SDL_RenderFlush(renderer_);
}

namespace {

// A growing buffer SDL_image writes the PNG into: IMG_SavePNG reports
// success when the disk took nothing, so the file is written here, checked.
struct Buffer {
  std::string bytes;
  std::size_t at = 0;
};

std::size_t bufferWrite(SDL_RWops* rw, const void* data, std::size_t size, std::size_t n) {
  auto* b = static_cast<Buffer*>(rw->hidden.unknown.data1);
  const std::size_t len = size * n;
  if (b->at + len > b->bytes.size()) b->bytes.resize(b->at + len);
  std::memcpy(b->bytes.data() + b->at, data, len);
  b->at += len;
  return n;
}

Sint64 bufferSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  auto* b = static_cast<Buffer*>(rw->hidden.unknown.data1);
  const Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(b->at)
                                              : static_cast<Sint64>(b->bytes.size());
  if (base + offset < 0) return -1;
  b->at = static_cast<std::size_t>(base + offset);
  return base + offset;
}

Sint64 bufferSize(SDL_RWops* rw) {
  return static_cast<Sint64>(static_cast<Buffer*>(rw->hidden.unknown.data1)->bytes.size());
}

std::size_t bufferRead(SDL_RWops*, void*, std::size_t, std::size_t) { return 0; }

int bufferClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

// The PNG of `surface`, or false with SDL_image's reason.
bool encodePng(SDL_Surface* surface, std::string& png, std::string& why) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    why = SDL_GetError();
    return false;
  }
  Buffer b;
  rw->hidden.unknown.data1 = &b;
  rw->size = bufferSize;
  rw->seek = bufferSeek;
  rw->read = bufferRead;
  rw->write = bufferWrite;
  rw->close = bufferClose;
  const bool ok = IMG_SavePNG_RW(surface, rw, 1) == 0;
  if (!ok) why = IMG_GetError();
  png = std::move(b.bytes);
  return ok;
}

}  // namespace

bool Offscreen::savePng(const std::string& path) {
  if (!renderer_) return false;
  draw();
  std::string png, why;
  if (!encodePng(surface_, png, why)) {
    engine_.log().error("screenshots: " + path + ": cannot write (" + why + ")");
    return false;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0 && writeAll(fd, png);
  int error = ok ? 0 : errno;
  if (fd >= 0 && ::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    // No empty or cut picture left looking like one.
    if (fd >= 0) ::unlink(path.c_str());
    engine_.log().error("screenshots: " + path + ": cannot write (" + std::strerror(error) + ")");
  }
  return ok;
}

}  // namespace bah
