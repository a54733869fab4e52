#include "app/windowed.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "app/run_driver.hpp"
#include "app/screenshots.hpp"
#include "app/window_place.hpp"
#include "backends/sdl/audio.hpp"
#include "backends/sdl/box_presenter.hpp"
#include "backends/sdl/input.hpp"
#include "backends/sdl/offscreen.hpp"
#include "backends/sdl/picture_store.hpp"
#include "backends/sdl/renderer.hpp"
#include "backends/sdl/sdl_device.hpp"
#include "backends/sdl/window_state.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "engine/settings.hpp"
#include "shell/mainmenu.hpp"

namespace bah {

namespace {

class OffscreenWriter final : public ScreenshotWriter {
 public:
  OffscreenWriter(Engine& e, int w, int h) : canvas(e, w, h) {}
  bool write(const std::string& path) override { return canvas.savePng(path); }
  void keepStill(bool on) override { canvas.world().setKeepStill(on); }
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
    std::string full, bytes;
    if (!loader.resolve(name, full) || !readRegularFile(full, kMaxPictureFile, bytes).empty()) continue;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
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

// The window's class (X11's WM_CLASS, Wayland's app id) is the menu entry's
// name, so a desktop shell matches the window to its entry and icon. SDL
// reads it from the environment; one set by the user stays.
void nameWindowClass() {
  constexpr const char* kAppId = "com.buildahouse.kids";  // packaging/com.buildahouse.kids.desktop
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 0);
}

// Hints first: SDL reads them when it starts. False after one error line.
bool startVideo() {
  nameWindowClass();
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key reaches the game as SDLK_AC_BACK
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // a child's first tap plays, not just focuses
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "build-a-house: cannot open a window (%s); run with --headless\n", SDL_GetError());
    return false;
  }
  return true;
}

// SDL's drivers that show nothing (tests name them).
bool invisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

// The window of the last start, from the settings file, on the screens now
// present; a window no one sees neither takes nor leaves one.
WindowPlace savedWindowPlace(const Options& o, const std::string& prefPath) {
  Settings saved;
  if (!invisibleDriver()) saved.open(o.settings.empty() ? prefPath : o.settings, nullptr);  // the engine reports errors
  std::vector<DisplayRect> screens;
  for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) == 0) screens.push_back({r.x, r.y, r.w, r.h});
  }
  return chooseWindowPlace(o, saved, screens);
}

void keepWindowPlace(SDL_Window* window, Settings& settings) {
  const Uint32 flags = SDL_GetWindowFlags(window);
  if (invisibleDriver() || (flags & SDL_WINDOW_MINIMIZED)) return;
  WindowPlace now;
  now.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_GetWindowSize(window, &now.width, &now.height);
  int x = 0, y = 0;
  SDL_GetWindowPosition(window, &x, &y);
  now.x = x;
  now.y = y;
  rememberWindowPlace(settings, now);
}

// Whether the renderer's GPU is a driver drawing on the CPU (Mesa's llvmpipe
// and softpipe, as under Xvfb or in a machine without a GPU's driver).
bool gpuOnCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).substr(0, 6) != "opengl") return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  if (!name) return false;
  const std::string_view n(reinterpret_cast<const char*>(name));
  for (const std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (n.find(cpu) != std::string_view::npos) return true;
  return false;
}

// The window and its renderer, vsync where there is one. False after one error line.
bool openWindow(const WindowPlace& place, Window& w) {
  // SDL falls back to drivers that show nothing; a window no one can see is
  // only what was asked for when a driver was named.
  if (invisibleDriver() && !SDL_getenv("SDL_VIDEODRIVER")) {
    std::fprintf(stderr, "build-a-house: cannot open a window; run with --headless\n");
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (place.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w.window = SDL_CreateWindow("Build a House", place.x.value_or(SDL_WINDOWPOS_CENTERED),
                              place.y.value_or(SDL_WINDOWPOS_CENTERED), place.width, place.height, flags);
  if (w.window) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (w.window && !w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
  if (!w.renderer) {
    std::fprintf(stderr, "build-a-house: cannot open a window (%s); run with --headless\n", SDL_GetError());
    return false;
  }
  // A frame that changed nothing presents nothing, so the pacer keeps the
  // rate, not a present that waits (SDL's stand-in for vsync).
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(w.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    SDL_RenderSetVSync(w.renderer, 0);
  return true;
}

// The player's settings file in SDL's folder for this game; empty, and
// why, without one (a read-only HOME: SDL cannot make the folder).
std::string settingsPath(std::string& why) {
  std::string path;
  if (char* pref = SDL_GetPrefPath("BuildAHouse", "build-a-house")) {
    path = std::string(pref) + "settings.json";
    SDL_free(pref);
  } else {
    why = SDL_GetError();
  }
  return path;
}

// Played on without a settings file, the grown-up's sound choice is not kept: said once.
void sayNoSettingsFolder(Engine& engine, const Options& o, const std::string& why) {
  if (o.settings.empty() && !why.empty())
    engine.log().error("settings: no folder to keep them in (" + why + "); the sound choice is not kept");
}

void logRenderer(Engine& engine, SDL_Renderer* renderer, const SDL_RendererInfo& info, bool boxes) {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  char line[160];
  std::snprintf(line, sizeof line, "window: %s renderer%s, %d x %d pixels", info.name,
                boxes                                      ? " showing the boxes that changed"
                : (info.flags & SDL_RENDERER_PRESENTVSYNC) ? " with vsync"
                                                           : "",
                ow, oh);
  engine.log().info(line);
}

// Real seconds since the last frame, and frames shown no faster than a rate.
class FramePacer {
 public:
  // Without vsync (or where it does not hold, as under Xvfb) the loop would
  // spin; without it, frames come at the display's rate (60 where unknown).
  FramePacer(bool vsync, SDL_Window* window)
      : min_(vsync ? 1.0 / 250 : 1.0 / displayRate(window)),
        freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {}
  void restart() { last_ = due_ = SDL_GetPerformanceCounter(); }
  // Real seconds since the last frame began.
  double next() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - last_) / freq_;
    last_ = now;
    return dt;
  }
  // Before a drawn frame is shown, it waits until it is due, as a present
  // waiting for vsync does: a frame long to draw is shown as soon as it is.
  // Each is due one step after the last was due, not after it was shown, so
  // SDL_Delay's whole milliseconds even out.
  void beforeShow() {
    const Uint64 step = static_cast<Uint64>(min_ * freq_);
    due_ += step;
    Uint64 now = SDL_GetPerformanceCounter();
    if (now < due_) {
      SDL_Delay(static_cast<Uint32>(static_cast<double>(due_ - now) * 1000 / freq_));
      now = SDL_GetPerformanceCounter();
    }
    if (now > due_ + step) due_ = now;  // late: start over from now
  }

 private:
  static double displayRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 30)
      return mode.refresh_rate;
    return 60;
  }

  double min_, freq_;
  Uint64 last_ = 0, due_ = 0;
};

// The gaps between presented frames, when asked for.
class PresentLog {
 public:
  PresentLog();
  ~PresentLog();
  PresentLog(const PresentLog&) = delete;
  PresentLog& operator=(const PresentLog&) = delete;
  void presented();

 private:
  double seconds_ = 0;
  Uint64 first_ = 0, last_ = 0;
  std::vector<double> gaps_;
};

// The window's side of a run: its events in, its frames out.
class WindowLoop {
 public:
  WindowLoop(Window& w, SdlDevice& device, SdlAudio& audio, Engine& engine, const Options& o,
             std::unique_ptr<BoxPresenter> boxes)
      : w_(w), device_(device), audio_(audio), engine_(engine), view_(w.renderer, engine) {
    view_.setKeepStill(!o.redrawAll);
    view_.presentBy(std::move(boxes));
    // The next start takes the big pictures from here instead of rasterising them again.
    view_.pictures().setStore(PictureStore(PictureStore::defaultFolder()));
    resized();
  }
  void run(RunDriver& driver, FramePacer& pace);

 private:
  void resized() {
    space_ = PointerSpace::of(w_.window, w_.renderer);
    engine_.setViewport({space_.outputW, space_.outputH});
    state_.setOutputSize(space_.outputW, space_.outputH);
  }
  bool pumpEvents();  // false once the window is closed
  void key(const SDL_KeyboardEvent& key);
  void followPause(FramePacer& pace);
  void present(FramePacer& pace);
  void firstPresented();
  void openSound();
  void followSound();
  void endSound();

  Window& w_;
  SdlDevice& device_;
  SdlAudio& audio_;
  Engine& engine_;
  WorldRenderer view_;
  PointerInput input_;
  PointerSpace space_;
  WindowState state_;
  bool paused_ = false;
  bool presented_ = false;
  PresentLog presents_;
};

bool WindowLoop::pumpEvents() {
  bool open = true;
  SDL_Event ev;
  // Paused, the loop sleeps in SDL until something happens.
  bool have = paused_ ? SDL_WaitEventTimeout(&ev, 100) != 0 : SDL_PollEvent(&ev) != 0;
  for (; have; have = SDL_PollEvent(&ev) != 0) {
    if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN) state_.tapped();
    // Turned upright the game waits under the hint: no input reaches it.
    if (!state_.portrait() && input_.handle(ev, engine_, space_)) continue;
    switch (state_.handle(ev)) {
      case WindowState::Change::quit: open = false; break;
      case WindowState::Change::resized:
        // The new shape is drawn in this same frame.
        resized();
        view_.dropTextures();
        break;
      case WindowState::Change::none: break;
    }
    switch (ev.type) {
      case SDL_RENDER_TARGETS_RESET: view_.dropKept(); break;
      case SDL_WINDOWEVENT:
        // Uncovered: what the window showed there is gone, all of it goes again.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) view_.targetLost();
        break;
      case SDL_RENDER_DEVICE_RESET: view_.dropTextures(); break;
      case SDL_KEYDOWN: key(ev.key); break;
      case SDL_KEYUP:
        if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) engine_.backKey();
        break;
      default: break;
    }
  }
  return open;
}

void WindowLoop::key(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  const SDL_Keycode k = key.keysym.sym;
  if (k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT)))
    device_.setFullscreen(!device_.fullscreen());
  else if (k == SDLK_m && safeControls(engine_.settings())) mainmenu::toggleSound(engine_);
  else if (k == SDLK_m) engine_.setMuted(!engine_.muted());
}

void WindowLoop::followPause(FramePacer& pace) {
  const bool pause = state_.paused();
  if (pause == paused_) return;
  paused_ = pause;
  engine_.log().info(paused_ ? "window: paused" : "window: playing");
  if (paused_) {
    input_.cancel(engine_);  // its release would come to another window
    audio_.pause();
  } else {
    audio_.resume();
    pace.restart();  // the time away is not game time
  }
}

void WindowLoop::present(FramePacer& pace) {
  view_.draw(engine_.viewport());
  if (paused_ && state_.portrait()) view_.drawTurnHint();
  pace.beforeShow();
  view_.present();
  presents_.presented();
}

void WindowLoop::firstPresented() {
  presented_ = true;
  // For the start-up benchmark: wall-clock time of the first presented frame.
  if (std::getenv("BAH_REPORT_FIRST_FRAME")) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::printf("first frame at: %lld\n", static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec);
    std::fflush(stdout);
  }
  // The icon is rasterised from a picture: the menu shows first.
  setIcon(w_.window, engine_.loader());
  openSound();
}

// Loading SDL_mixer and probing the devices takes about a tenth of a second:
// on a helper thread, so the menu's intro runs on meanwhile.
void WindowLoop::openSound() { audio_.startOpening(engine_.log()); }

// Between frames: the sounds asked for so far start once the device is open.
void WindowLoop::followSound() {
  if (audio_.opening()) audio_.poll();
}

// The run is over: what the drivers print while opening comes before the
// run's last line.
void WindowLoop::endSound() { audio_.stopOpening(); }

// For the smoothness benchmark: BAH_REPORT_PRESENTS=SECONDS prints, at the
// end, the gaps between presented frames over that long after the first.
PresentLog::PresentLog() {
  if (const char* s = std::getenv("BAH_REPORT_PRESENTS")) seconds_ = std::atof(s);
}

void PresentLog::presented() {
  if (seconds_ <= 0) return;
  const Uint64 now = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  if (first_ == 0) {
    first_ = last_ = now;
    return;
  }
  if (static_cast<double>(now - first_) / freq > seconds_) return;
  gaps_.push_back(static_cast<double>(now - last_) * 1000.0 / freq);
  last_ = now;
}

PresentLog::~PresentLog() {
  if (seconds_ <= 0 || gaps_.empty()) return;
  const auto worst = std::max_element(gaps_.begin(), gaps_.end());
  const auto over = std::count_if(gaps_.begin(), gaps_.end(), [](double g) { return g > 50; });
  std::printf("presents: %zu in %.1f s after the first, longest gap %.1f ms (frame %td), %td over 50 ms\n",
              gaps_.size(), seconds_, *worst, worst - gaps_.begin() + 2, over);
  std::printf("present gaps ms:");
  for (double g : gaps_) std::printf(" %.1f", g);
  std::printf("\n");
  std::fflush(stdout);
}

void WindowLoop::run(RunDriver& driver, FramePacer& pace) {
  pace.restart();
  while (pumpEvents()) {
    followPause(pace);
    followSound();
    if (paused_) {
      if (state_.visible()) present(pace);
      continue;
    }
    const double realDt = pace.next();
    if (driver.frame(static_cast<float>(std::min(realDt, 0.1)), static_cast<float>(realDt)) != RunDriver::Next::play)
      break;
    present(pace);
    if (!presented_) firstPresented();
    if (driver.over()) break;
  }
  endSound();
}

}  // namespace

std::unique_ptr<ScreenshotWriter> makeScreenshotWriter(Engine& e, int width, int height) {
  auto writer = std::make_unique<OffscreenWriter>(e, width, height);
  if (!writer->canvas.ok()) return nullptr;
  return writer;
}

int runWindowed(const Options& o, const std::string& assets) {
#ifdef __GLIBC__
  // Pictures' pixels are rasterised on helper threads: at a fixed threshold
  // every buffer that big is its own mapping, given back when freed, instead
  // of staying in the helper's heap once glibc has raised its threshold.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  if (!startVideo()) return 1;
  std::string noPrefPath;
  const std::string prefPath = settingsPath(noPrefPath);
  Window w;
  if (!openWindow(savedWindowPlace(o, prefPath), w)) return 1;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(w.renderer, &info);
  // Where the GPU is the CPU, the window shows boxes of a back buffer it
  // keeps: only what changed is drawn. No swap, so no vsync to wait on.
  std::unique_ptr<BoxPresenter> boxes = gpuOnCpu(w.renderer) ? BoxPresenter::forWindow(w.window, w.renderer) : nullptr;
  FramePacer pace((info.flags & SDL_RENDERER_PRESENTVSYNC) && !boxes, w.window);

  // Declared before the engine: components still talk to them while it goes.
  SdlDevice device(w.window, SdlDevice::networkFrom(o.adsNetwork));
  SdlAudio audio(assets);
  Engine engine(device, audio, assets);
  device.setLog(&engine.log());
  if (!setupEngine(engine, o, prefPath)) return 1;
  sayNoSettingsFolder(engine, o, noPrefPath);
  logRenderer(engine, w.renderer, info, boxes != nullptr);
  WindowLoop loop(w, device, audio, engine, o, std::move(boxes));

  RunDriver driver(engine, o, RunDriver::Host::window);
  driver.deviceQuit = [&device] { return device.quitAsked(); };
  if (!driver.start(makeScreenshotWriter)) return 1;
  loop.run(driver, pace);
  keepWindowPlace(w.window, engine.settings());
  return driver.finish();
}

}  // namespace bah
