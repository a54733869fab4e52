// Tween cost per active tween per frame: ours beside tweeny and beside a flat
// array of tweens (the floor), each writing a position into its object, at
// 1k to 1M tweens; the scenes' mix of pulses and spins; a whole engine frame;
// name lookups.
//   taskset -c N build/release/bah_bench --benchmark_filter='Tweens/|TweenFrame|EngineFrame|FindByName'
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <sys/mman.h>

#include "alloc_counter.hpp"
#include "backends/headless/headless_device.hpp"
#include "engine/engine.hpp"

namespace {

using namespace bah;
constexpr float kDt = 1 / 60.0f;
constexpr float kSeconds = 2;  // each tween's run; all of them loop

struct Rig {
  HeadlessDevice device;
  Engine engine{device, device, BAH_FIXTURES_DIR "/engine"};
};

// Where each tween starts and goes; the same for all three.
Vec3 startOf(int i) { return {static_cast<float>(i % 640) * 0.02f, static_cast<float>(i / 640 % 360) * 0.02f, 0}; }
Vec3 goalOf(int i) { return startOf(i) + Vec3{5, 1, 0}; }

void perTween(benchmark::State& state, long frames, long n) {
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(frames) * static_cast<double>(n),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Warms up, then times tween passes alone: cost per tween and allocations per frame.
template <class Rig>
void timeTweenPasses(benchmark::State& state, Rig& r, long n) {
  for (int i = 0; i < 10; ++i) r.engine.tweens().advance(kDt);
  long frames = 0;
  const long before = bah::bench::gAllocations.load();
  for (auto _ : state) {
    r.engine.tweens().advance(kDt);
    ++frames;
  }
  const long allocs = bah::bench::gAllocations.load() - before;  // before the counters below allocate
  perTween(state, frames, n);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

// Ours: objects in the world, every rule in force.
void BM_Ours(benchmark::State& state, Ease ease) {
  Rig r;
  const int n = static_cast<int>(state.range(0));
  r.engine.tweens().reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const ObjectId id = r.engine.world().create(std::to_string(i));
    r.engine.get(id)->position = startOf(i);
    const Vec3 to = goalOf(i);
    r.engine.tweens().add(id, TweenKind::move,
                          {.x = to.x, .y = to.y, .time = kSeconds, .ease = ease, .loop = Loop::loop});
  }
  timeTweenPasses(state, r, n);
}

// The floor: what a tween step cannot go below, with the same curve and the
// same kind of write, and none of the rules (no handles, delays, pauses,
// replacement, completions).
struct FlatObject {
  Vec3 position, rotation, scale{1, 1, 1};
};
struct FlatTween {
  std::uint32_t object;
  float elapsed, duration;
  Ease ease;
  Vec3 from, to;
};
[[gnu::noinline]] void floorStep(std::vector<FlatTween>& tweens, std::vector<FlatObject>& objects, float dt) {
  for (FlatTween& t : tweens) {
    t.elapsed += dt;
    if (t.elapsed >= t.duration) t.elapsed -= t.duration;
    objects[t.object].position = t.from + (t.to - t.from) * easeFraction(t.ease, t.elapsed / t.duration);
  }
}

void BM_Floor(benchmark::State& state, Ease ease) {
  const int n = static_cast<int>(state.range(0));
  std::vector<FlatObject> objects(static_cast<std::size_t>(n));
  std::vector<FlatTween> tweens;
  tweens.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    tweens.push_back({static_cast<std::uint32_t>(i), 0, kSeconds, ease, startOf(i), goalOf(i)});
  long frames = 0;
  for (auto _ : state) {
    floorStep(tweens, objects, kDt);
    benchmark::ClobberMemory();
    ++frames;
  }
  perTween(state, frames, n);
}

// tweeny keeps durations as 16-bit milliseconds, so it is stepped by progress.
using Tweeny = tweeny::tween<float, float, float>;
[[gnu::noinline]] void tweenyStep(std::vector<Tweeny>& tweens, std::vector<FlatObject>& objects, float progress) {
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    Tweeny& t = tweens[i];
    if (t.progress() >= 1) t.seek(0.0f, true);
    const auto& v = t.step(progress, true);
    objects[i].position = {v[0], v[1], v[2]};
  }
}

template <class Easing>
void BM_Tweeny(benchmark::State& state, Easing easing) {
  const int n = static_cast<int>(state.range(0));
  std::vector<FlatObject> objects(static_cast<std::size_t>(n));
  std::vector<Tweeny> tweens;
  tweens.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const Vec3 a = startOf(i), b = goalOf(i);
    tweens.push_back(
        tweeny::from(a.x, a.y, a.z).to(b.x, b.y, b.z).during(static_cast<int>(kSeconds * 1000)).via(easing));
  }
  long frames = 0;
  for (auto _ : state) {
    tweenyStep(tweens, objects, kDt / kSeconds);
    benchmark::ClobberMemory();
    ++frames;
  }
  perTween(state, frames, n);
}

void sizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000L, 10000L, 100000L, 1000000L}) b->Arg(n);
  b->Unit(benchmark::kMicrosecond);
}

const bool kRegistered = [] {
  sizes(benchmark::RegisterBenchmark("Tweens/ours/easeOutExpo", BM_Ours, Ease::easeOutExpo));
  sizes(benchmark::RegisterBenchmark("Tweens/tweeny/easeOutExpo", BM_Tweeny<tweeny::easing::exponentialOutEasing>,
                                     tweeny::easing::exponentialOut));
  sizes(benchmark::RegisterBenchmark("Tweens/floor/easeOutExpo", BM_Floor, Ease::easeOutExpo));
  sizes(benchmark::RegisterBenchmark("Tweens/ours/easeOutElastic", BM_Ours, Ease::easeOutElastic));
  sizes(benchmark::RegisterBenchmark("Tweens/tweeny/easeOutElastic", BM_Tweeny<tweeny::easing::elasticOutEasing>,
                                     tweeny::easing::elasticOut));
  sizes(benchmark::RegisterBenchmark("Tweens/floor/easeOutElastic", BM_Floor, Ease::easeOutElastic));
  return true;
}();

// N objects each with an endless pulse and spin, as the scenes' pieces and wheels have.
void BM_TweenFrame(benchmark::State& state) {
  Rig r;
  const int n = static_cast<int>(state.range(0));
  r.engine.tweens().reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const ObjectId id = r.engine.world().create(std::to_string(i));
    if (i % 2)
      r.engine.tweens().add(id, TweenKind::rotate,
                            {.z = -1080, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
    else
      r.engine.tweens().add(id, TweenKind::scale,
                            {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
  timeTweenPasses(state, r, n);
  state.counters["tweens"] = static_cast<double>(r.engine.tweens().count());
}
BENCHMARK(BM_TweenFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A whole engine frame (no drawing) with N tweened objects.
void BM_EngineFrameWithTweens(benchmark::State& state) {
  Rig r;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    const ObjectId id = r.engine.world().create(std::to_string(i));
    r.engine.tweens().add(id, TweenKind::move, {.x = 5, .y = 1, .time = 2, .ease = Ease::linear, .loop = Loop::loop});
  }
  for (auto _ : state) r.engine.frame(kDt);
}
BENCHMARK(BM_EngineFrameWithTweens)->Arg(100000)->Unit(benchmark::kMicrosecond);

// What a frame's tween pass cannot go below in memory traffic: the same
// 48-byte step records, linear, none of the rules, writing a position into
// objects as far apart as the world keeps them. At 100k neither fits the cache.
void BM_EngineFrameFloor(benchmark::State& state) {
  constexpr std::size_t kStride = 512;
  struct Step {
    std::uint32_t object, gen;
    double elapsed;
    float duration;
    Vec3 from, to;
    std::uint32_t flags;
  };
  static_assert(sizeof(Step) == 48);
  struct alignas(64) Far {
    Vec3 position, rotation, scale{1, 1, 1};
    char rest[kStride - 36];
  };
  const std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::size_t bytes = (n * sizeof(Far) + (2u << 20) - 1) / (2u << 20) * (2u << 20);
  auto* objects = static_cast<Far*>(std::aligned_alloc(2u << 20, bytes));
  madvise(objects, bytes, MADV_HUGEPAGE);  // as the world asks for its objects
  for (std::size_t i = 0; i < n; ++i) new (&objects[i]) Far{};
  std::vector<std::uint32_t> stamps(n, 1);
  std::vector<Step> steps;
  for (std::size_t i = 0; i < n; ++i)
    steps.push_back(
        {static_cast<std::uint32_t>(i), 1, 0, 2, startOf(static_cast<int>(i)), goalOf(static_cast<int>(i)), 0});
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) {
      if (i + 16 < n) __builtin_prefetch(&objects[steps[i + 16].object], 1);
      Step& t = steps[i];
      if (stamps[t.object] != t.gen) continue;
      double e = t.elapsed + kDt;
      if (e >= t.duration) e -= t.duration;
      t.elapsed = e;
      const float f = static_cast<float>(e / t.duration);
      objects[t.object].position = t.from + (t.to - t.from) * f;
    }
    benchmark::ClobberMemory();
  }
  std::free(objects);
}
BENCHMARK(BM_EngineFrameFloor)->Arg(100000)->Unit(benchmark::kMicrosecond);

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
    i += 37;  // no division: the loop should cost little beside the lookup
    if (i >= names.size()) i -= names.size();
  }
}
BENCHMARK(BM_FindByName);

}  // namespace
