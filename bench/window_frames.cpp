// The CPU a window frame costs, side by side in one process and one X
// display (under Xvfb: Mesa's llvmpipe, the GPU drawn on the CPU), each mode
// in a window of its own, the same frames of the same scene:
//   bare     a clear and a present, nothing of the game (the floor);
//   redraw   every layer drawn every frame, swapped whole (--redraw-all);
//   kept     the still layers shown from the kept picture, swapped whole
//            (the path of a real GPU);
//   boxes    only the boxes that changed drawn, cut at their edges, over a
//            back buffer that is never swapped away, and only they shown
//            (the game's path where the GPU is the CPU).
// Each run plays the scene's lead-in drawn and untimed, then times FRAMES
// frames of game (a sixtieth of a second each) drawn and shown as fast as
// they go, or FPS a second as the game paces them: CPU of the whole process
// (llvmpipe's threads too) over them.
// Runs interleaved, REPS times; medians, and each mode against the floor.
//   bench/window_frames.sh [REPS] [FRAMES] [SCENE] [LEAD_IN_SECONDS] [FPS]
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "backends/headless/headless_device.hpp"
#include "backends/sdl/box_presenter.hpp"
#include "backends/sdl/renderer.hpp"
#include "engine/engine.hpp"

namespace {

using namespace bah;

constexpr int kW = 1280, kH = 720;
const char* const kModes[] = {"bare", "redraw", "kept", "boxes"};

double cpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void pump() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
  }
}

struct Result {
  double msPerFrame = 0;
  double boxesShare = 0;  // of the frames, those painted only in boxes
  bool ok = false;
};

// One mode's run in a window of its own; ms of CPU a frame.
Result run(std::string_view mode, int scene, int leadIn, int frames, int fps) {
  Result r;
  SDL_Window* window = SDL_CreateWindow("frames", 0, 0, kW, kH, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "window_frames: no GL window (%s)\n", SDL_GetError());
    if (window) SDL_DestroyWindow(window);
    return r;
  }
  {
    HeadlessDevice device;
    device.record = false;
    Engine engine(device, device, BAH_ASSETS_DIR);
    registerGame(engine.registry());
    plugInAds(engine, std::make_unique<AdsSim>());
    engine.setViewport({kW, kH});
    WorldRenderer world(renderer, engine);
    world.setKeepStill(mode != "redraw");
    if (mode == "boxes") {
      std::unique_ptr<BoxPresenter> boxes = BoxPresenter::forWindow(window, renderer);
      if (!boxes) std::fprintf(stderr, "window_frames: no GLX_MESA_copy_sub_buffer here\n");
      else world.presentBy(std::move(boxes));
    }
    if (engine.loadScene(scene)) {
      const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
      Uint64 due = SDL_GetPerformanceCounter();
      const auto frame = [&] {
        if (fps > 0) {  // as the game paces a window with no vsync: each frame due one step after the last
          due += static_cast<Uint64>(freq / fps);
          const double wait = static_cast<double>(static_cast<std::int64_t>(due - SDL_GetPerformanceCounter())) / freq;
          if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
          else due = SDL_GetPerformanceCounter();
        }
        pump();
        engine.frame(1 / 60.0f);
        if (mode == "bare") {
          SDL_SetRenderDrawColor(renderer, 135, 206, 235, 255);
          SDL_RenderClear(renderer);
          SDL_RenderPresent(renderer);
          return false;
        }
        world.draw({kW, kH});
        world.present();
        return world.stats().patches >= 0;
      };
      for (int i = 0; i < leadIn * 60; ++i) frame();
      int patched = 0;
      const double t0 = cpuSeconds();
      for (int i = 0; i < frames; ++i) patched += frame() ? 1 : 0;
      const double t1 = cpuSeconds();
      r = {(t1 - t0) * 1000 / frames, static_cast<double>(patched) / frames, true};
    } else {
      std::fprintf(stderr, "window_frames: scene %d does not load\n", scene);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 300;
  const int scene = argc > 3 ? std::atoi(argv[3]) : 0;
  const int leadIn = argc > 4 ? std::max(0, std::atoi(argv[4])) : 5;
  const int fps = argc > 5 ? std::max(0, std::atoi(argv[5])) : 0;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "window_frames: %s\n", SDL_GetError());
    return 1;
  }
  std::vector<double> ms[4], share[4];
  for (int rep = 0; rep < reps; ++rep)
    for (int m = 0; m < 4; ++m) {
      const Result r = run(kModes[m], scene, leadIn, frames, fps);
      if (!r.ok) return 1;
      ms[m].push_back(r.msPerFrame);
      share[m].push_back(r.boxesShare);
      std::printf("run %d %-6s %.3f ms of CPU a frame\n", rep + 1, kModes[m], r.msPerFrame);
      std::fflush(stdout);
    }
  const double bare = median(ms[0]);
  std::printf("== scene %d, %d frames after %d s, %d runs, medians (ms of CPU a frame, all threads)\n", scene, frames,
              leadIn, reps);
  for (int m = 0; m < 4; ++m)
    std::printf("%-6s %.3f ms  %.2f x bare  (frames painted only in boxes: %.2f)\n", kModes[m], median(ms[m]),
                median(ms[m]) / bare, median(share[m]));
  SDL_Quit();
  return 0;
}
