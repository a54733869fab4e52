#include "app/windowed.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "app/screenshots.hpp"
#include "backends/sdl/audio.hpp"
#include "backends/sdl/input.hpp"
#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/renderer.hpp"
#include "backends/sdl/sdl_device.hpp"
#include "backends/sdl/window_state.hpp"
#include "platform/engine.hpp"

namespace bah {

namespace {

class OffscreenWriter final : public ScreenshotWriter {
 public:
  OffscreenWriter(Engine& e, int w, int h) : canvas(e, w, h) {}
  bool write(const std::string& path) override { return canvas.savePng(path); }
  Offscreen canvas;
};

// Owns what SDL made for the window, in the order it must go.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Window() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// The game's own picture, rasterised square.
void setIcon(SDL_Window* window, const SceneLoader& loader) {
  constexpr int kSide = 64;
  for (const char* name : {"sprites/house_finished.svg", "sprites/btn_next.svg", "sprites/truck.svg"}) {
    std::string full;
    if (!loader.resolve(name, full)) continue;
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    if (!rw) continue;
    SDL_Surface* pic = IMG_LoadSizedSVG_RW(rw, kSide, kSide);
    SDL_RWclose(rw);
    if (!pic) continue;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_FillRect(icon, nullptr, 0);
      SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_NONE);
      SDL_Rect at{(kSide - pic->w) / 2, (kSide - pic->h) / 2, pic->w, pic->h};
      SDL_BlitSurface(pic, nullptr, icon, &at);
      SDL_SetWindowIcon(window, icon);
      SDL_FreeSurface(icon);
    }
    SDL_FreeSurface(pic);
    return;
  }
}

}  // namespace

std::unique_ptr<ScreenshotWriter> makeScreenshotWriter(Engine& e, int width, int height) {
  auto writer = std::make_unique<OffscreenWriter>(e, width, height);
  if (!writer->canvas.ok()) return nullptr;
  return writer;
}

int runWindowed(const Options& o, const std::string& assets) {
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key reaches the game as SDLK_AC_BACK
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // a child's first tap plays, not just focuses
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "build-a-house: cannot open a window (%s); run with --headless\n", SDL_GetError());
    return 1;
  }
  Window w;
  // SDL falls back to drivers that show nothing; a window no one can see is
  // only what was asked for when a driver was named.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "build-a-house: cannot open a window; run with --headless\n");
    return 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.window = SDL_CreateWindow("Build a House", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (w.window && !w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) {
    std::fprintf(stderr, "build-a-house: cannot open a window (%s); run with --headless\n", SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w.renderer, &info);
  // Without vsync (or where it does not hold, as under Xvfb) the loop would spin.
  const double minFrame = (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1.0 / 250 : 1.0 / 120;

  std::string prefPath;
  if (char* pref = SDL_GetPrefPath("BuildAHouse", "build-a-house")) {
    prefPath = std::string(pref) + "settings.json";
    SDL_free(pref);
  }

  // Declared before the engine: components still talk to them while it goes.
  SdlDevice device(w.window, SdlDevice::networkFrom(o.adsNetwork));
  SdlAudio audio(assets);
  Engine engine(device, audio, assets);
  device.setLog(&engine.log());
  if (!setupEngine(engine, o, prefPath)) return 1;
  {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    char line[160];
    std::snprintf(line, sizeof line, "window: %s renderer%s, %d x %d pixels", info.name,
                  (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync" : "", ow, oh);
    engine.log().info(line);
  }
  WorldRenderer view(w.renderer, engine);
  PointerInput input;
  PointerSpace space;
  WindowState state;
  auto resized = [&] {
    space = PointerSpace::of(w.window, w.renderer);
    engine.setViewport({space.outputW, space.outputH});
    state.setOutputSize(space.outputW, space.outputH);
  };
  resized();

  SceneShots shots;
  if (!o.screenshots.empty()) {
    auto writer = makeScreenshotWriter(engine, o.width, o.height);
    if (!writer) return 1;
    if (!shots.open(engine, o, std::move(writer))) return 1;
  }
  if (!engine.loadScene(o.scene)) return 1;
  std::unique_ptr<Autoplay> bot;  // a demo that plays itself
  if (o.autoplay) {
    bot = std::make_unique<Autoplay>(engine, autoplayConfig(o));
  }

  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool presented = false;
  bool running = true, paused = false;
  int rc = 0;
  while (running) {
    SDL_Event ev;
    // Paused, the loop sleeps in SDL until something happens.
    bool have = paused ? SDL_WaitEventTimeout(&ev, 100) != 0 : SDL_PollEvent(&ev) != 0;
    for (; have; have = SDL_PollEvent(&ev) != 0) {
      if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN) state.tapped();
      // Turned upright the game waits under the hint: no input reaches it.
      if (!state.portrait() && input.handle(ev, engine, space)) continue;
      switch (state.handle(ev)) {
        case WindowState::Change::quit: running = false; break;
        case WindowState::Change::resized:
          // The new shape is drawn in this same frame.
          resized();
          view.dropTextures();
          break;
        case WindowState::Change::none: break;
      }
      switch (ev.type) {
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: view.dropTextures(); break;
        case SDL_KEYDOWN: {
          if (ev.key.repeat) break;
          const SDL_Keycode k = ev.key.keysym.sym;
          if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT)))
            device.setFullscreen(!device.fullscreen());
          else if (k == SDLK_m)
            engine.setMuted(!engine.muted());
          break;
        }
        case SDL_KEYUP:
          if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) engine.backKey();
          break;
        default: break;
      }
    }
    if (!running) break;

    const bool pause = state.paused();
    if (pause != paused) {
      paused = pause;
      engine.log().info(paused ? "window: paused" : "window: playing");
      if (paused) {
        input.cancel(engine);  // its release would come to another window
        audio.pause();
      } else {
        audio.resume();
        last = SDL_GetPerformanceCounter();  // the time away is not game time
      }
    }
    if (paused) {
      if (state.visible()) {
        view.draw(engine.viewport());
        if (state.portrait()) view.drawTurnHint();
        SDL_RenderPresent(w.renderer);
      }
      continue;
    }

    Uint64 now = SDL_GetPerformanceCounter();
    double realDt = static_cast<double>(now - last) / freq;
    if (realDt < minFrame) {
      SDL_Delay(static_cast<Uint32>((minFrame - realDt) * 1000));
      now = SDL_GetPerformanceCounter();
      realDt = static_cast<double>(now - last) / freq;
    }
    last = now;
    const float dt = static_cast<float>(std::min(realDt, 0.1));
    if (bot) {
      bot->beforeFrame();
      if (!bot->stuck().empty()) engine.log().error(bot->stuck()), bot.reset();
      else if (bot->done()) break;
    }
    engine.frame(dt, static_cast<float>(realDt));
    if (engine.failed()) {
      rc = 1;
      break;
    }
    shots.afterFrame();
    view.draw(engine.viewport());
    SDL_RenderPresent(w.renderer);
    if (!presented) {
      presented = true;
      // For the start-up benchmark: wall-clock time of the first presented frame.
      if (std::getenv("BAH_REPORT_FIRST_FRAME")) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::printf("first frame at: %lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
        std::fflush(stdout);
      }
      // Opening a sound device can take a tenth of a second, and the icon is
      // rasterised from a picture: the menu shows first.
      setIcon(w.window, engine.loader());
      audio.openDevice(engine.log());
    }
    if (engine.quitRequested() || device.quitAsked()) break;
    if (o.seconds && engine.gameTime() + 1e-9 >= *o.seconds) break;
  }
  shots.last();
  return engine.failed() || shots.failed() ? 1 : rc;
}

}  // namespace bah
