// One real scene's frames drawn through the SDL back end's renderer
// (WorldRenderer) on SDL's software renderer at 1280 x 720, as the window and
// the screenshots draw them: keeping what stood still (keep/1, the default)
// and drawing every layer anew (keep/0, --redraw-all), the same scene, the
// same frames. The scene's lead-in is played and drawn untimed; then each
// iteration plays one game frame (a hundredth of a millisecond) and draws
// it. The counters say how many items, quads and batches a frame drew and
// on how many frames the kept picture was shown.
//   build/release/bah_bench --benchmark_filter=DrawFrame
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "backends/headless/headless_device.hpp"
#include "backends/sdl/offscreen.hpp"
#include "engine/engine.hpp"

namespace {

using namespace bah;

constexpr int kFrames = 180;  // 3 s of game

// scene, keep, seconds played before the timed frames
void BM_DrawFrame(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  const bool keep = state.range(1) != 0;
  const int before = static_cast<int>(state.range(2));
  HeadlessDevice device;
  device.record = false;
  Engine engine(device, device, BAH_ASSETS_DIR);
  registerGame(engine.registry());
  plugInAds(engine, std::make_unique<AdsSim>());
  engine.setViewport({1280, 720});
  if (!engine.loadScene(scene)) {
    state.SkipWithError("no scene");
    return;
  }
  Offscreen canvas(engine, 1280, 720);
  if (!canvas.ok()) {
    state.SkipWithError("no software renderer");
    return;
  }
  canvas.world().setKeepStill(keep);
  // The lead-in drawn as the window draws it: the pictures made, and what
  // stood still through it already kept.
  for (int i = 0; i < before * 60; ++i) {
    engine.frame(1 / 60.0f);
    canvas.draw();
  }
  long items = 0, quads = 0, batches = 0, shown = 0, frames = 0;
  for (auto _ : state) {
    engine.frame(1 / 60.0f);
    canvas.draw();
    const auto& s = canvas.world().stats();
    items += s.items;
    quads += s.quads;
    batches += s.batches;
    shown += s.shown ? 1 : 0;
    ++frames;
  }
  const double n = static_cast<double>(frames);
  state.counters["items"] = static_cast<double>(items) / n;
  state.counters["quads"] = static_cast<double>(quads) / n;
  state.counters["batches"] = static_cast<double>(batches) / n;
  state.counters["shown"] = static_cast<double>(shown) / n;
}
// The idle menu after its intro; a building scene; a drive while the camera
// pans (it starts 3 s in); the finale.
BENCHMARK(BM_DrawFrame)
    ->ArgNames({"scene", "keep", "after_s"})
    ->Args({0, 0, 4})
    ->Args({0, 1, 4})
    ->Args({1, 0, 2})
    ->Args({1, 1, 2})
    ->Args({2, 0, 3})
    ->Args({2, 1, 3})
    ->Args({11, 0, 3})
    ->Args({11, 1, 3})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// What a batch costs on its own: 64 quads of one pixel each drawn in one
// SDL_RenderGeometry call (calls/1) or in one call each (calls/64): the
// difference over 63 is one batch's own cost, to weigh against a frame.
void BM_GeometryCalls(benchmark::State& state) {
  const int calls = static_cast<int>(state.range(0));
  constexpr int kQuads = 64;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    state.SkipWithError("no software renderer");
    SDL_FreeSurface(surface);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  for (int q = 0; q < kQuads; ++q) {
    const float x = static_cast<float>(q * 10), y = 10;
    const int base = static_cast<int>(v.size());
    for (const auto& [px, py] : {std::pair{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}})
      v.push_back({{px, py}, {200, 100, 50, 128}, {0, 0}});
    for (int i : {0, 1, 2, 0, 2, 3}) idx.push_back(base + i);
  }
  const int perCall = kQuads / calls;
  for (auto _ : state) {
    for (int c = 0; c < calls; ++c)
      if (SDL_RenderGeometry(renderer, nullptr, v.data() + static_cast<std::ptrdiff_t>(c) * perCall * 4, perCall * 4,
                             idx.data(), perCall * 6) != 0)
        state.SkipWithError(SDL_GetError());
    SDL_RenderFlush(renderer);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_GeometryCalls)->ArgName("calls")->Arg(1)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
