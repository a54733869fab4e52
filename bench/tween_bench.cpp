// Tween cost per active tween per frame, and name lookups.
//   build/release/bah_bench --benchmark_filter='Tween|Find'
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.hpp"
#include "platform/engine.hpp"
#include "platform/headless/headless_device.hpp"

namespace {

using namespace bah;

struct Rig {
  HeadlessDevice device;
  Engine engine{device, device, BAH_FIXTURES_DIR "/engine"};
};

// N objects each with an endless pulse and spin, as the scenes' pieces and wheels have.
void BM_TweenFrame(benchmark::State& state) {
  Rig r;
  const int n = static_cast<int>(state.range(0));
  r.engine.tweens().reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const ObjectId id = r.engine.world().create(std::to_string(i));
    if (i % 2)
      r.engine.tweens().add(id, TweenKind::rotate, {.z = -1080, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
    else
      r.engine.tweens().add(id, TweenKind::scale,
                            {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
  for (int i = 0; i < 10; ++i) r.engine.tweens().advance(1 / 60.0f);
  const long before = bah::bench::gAllocations.load();
  long frames = 0;
  for (auto _ : state) {
    r.engine.tweens().advance(1 / 60.0f);
    ++frames;
  }
  state.counters["ns_per_tween"] =
      benchmark::Counter(static_cast<double>(frames) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(bah::bench::gAllocations.load() - before) / static_cast<double>(frames);
  state.counters["tweens"] = static_cast<double>(r.engine.tweens().count());
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A whole engine frame (no drawing) with N tweens, to see the 2 ms budget at 100k.
void BM_EngineFrameWithTweens(benchmark::State& state) {
  Rig r;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const ObjectId id = r.engine.world().create(std::to_string(i));
    r.engine.tweens().add(id, TweenKind::move, {.x = 5, .y = 1, .time = 2, .ease = Ease::linear, .loop = Loop::loop});
  }
  for (auto _ : state) r.engine.frame(1 / 60.0f);
}
BENCHMARK(BM_EngineFrameWithTweens)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FindByName(benchmark::State& state) {
  Rig r;
  std::vector<std::string> names;
  for (int i = 0; i < 500; ++i) {
    names.push_back(std::to_string(i * 7919));
    r.engine.world().create(names.back());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(r.engine.find(names[i]));
    i = (i + 37) % names.size();
  }
}
BENCHMARK(BM_FindByName);

}  // namespace
