// The game's own work per frame (scripts, drags, tweens, timers, routines; no
// drawing) in every scene while autoplay plays it, and heap allocations in
// steady frames once the scene has started.
//   build/release/bah_bench --benchmark_filter=SceneFrame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "alloc_counter.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "backends/headless/headless_device.hpp"
#include "engine/engine.hpp"

namespace {

using namespace bah;
using Clock = std::chrono::steady_clock;

void BM_SceneFrame(benchmark::State& state) {
  const int scene = static_cast<int>(state.range(0));
  std::vector<double> us;
  long allocs = 0, steadyFrames = 0;
  for (auto _ : state) {
    HeadlessDevice device;
    device.record = false;
    Engine engine(device, device, BAH_ASSETS_DIR);
    registerGame(engine.registry());
    plugInAds(engine, std::make_unique<AdsSim>());
    engine.loadScene(scene);
    Autoplay bot(engine, {.end = Autoplay::End::stay, .seed = 1});
    us.clear();
    us.reserve(20000);
    for (int frame = 0; frame < 20000 && engine.sceneIndex() == scene && !bot.done(); ++frame) {
      bot.beforeFrame();
      const long before = bah::bench::gAllocations.load();
      const long steps = engine.stepsRun(), edges = engine.pressesAndReleases();
      const auto t0 = Clock::now();
      engine.frame(1 / 60.0f);
      const auto t1 = Clock::now();
      // Steady: the scene has started, and this frame ran no step, took no
      // press or release and loaded nothing (dragging and tweening go on).
      if (frame > 120 && engine.sceneIndex() == scene && engine.stepsRun() == steps &&
          engine.pressesAndReleases() == edges) {
        allocs += bah::bench::gAllocations.load() - before;
        ++steadyFrames;
      }
      us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
  }
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  state.counters["frames"] = static_cast<double>(us.size());
  state.counters["allocs_per_steady_frame"] =
      steadyFrames ? static_cast<double>(allocs) / static_cast<double>(steadyFrames) : 0;
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 11)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
