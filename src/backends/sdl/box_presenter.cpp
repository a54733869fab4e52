#include "backends/sdl/box_presenter.hpp"

#include <SDL_syswm.h>

#include <cstring>
#include <string_view>

namespace bah {

std::unique_ptr<BoxPresenter> BoxPresenter::forWindow(SDL_Window* window, SDL_Renderer* renderer) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  using QueryExtensions = const char* (*)(void* display, int screen);
  const auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  const char* ext = query ? query(wm.info.x11.display, 0) : nullptr;
  if (!ext || std::string_view(ext).find("GLX_MESA_copy_sub_buffer") == std::string_view::npos) return nullptr;
  const auto copy = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!copy) return nullptr;
  return std::unique_ptr<BoxPresenter>(
      new BoxPresenter(renderer, wm.info.x11.display, static_cast<unsigned long>(wm.info.x11.window), copy));
#else
  static_cast<void>(window);
  static_cast<void>(renderer);
  return nullptr;
#endif
}

void BoxPresenter::present(bool whole, const std::vector<SDL_Rect>& boxes) {
  SDL_RenderFlush(renderer_);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // GL counts rows from the bottom; the copy flushes what was drawn first.
  if (whole) copy_(display_, drawable_, 0, 0, w, h);
  else
    for (const SDL_Rect& b : boxes) copy_(display_, drawable_, b.x, h - b.y - b.h, b.w, b.h);
}

}  // namespace bah
