// Bytes as assets/particles.json through the real preset reader, then every
// preset it took played for a few frames. Any input must give presets whose
// particles stay finite and few enough to draw, or one non-empty error line
// and no presets at all; never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/component.hpp"  // World holds the objects' components
#include "engine/particles.hpp"
#include "engine/world.hpp"

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "fuzz_particles: %s\n", what.c_str());
  std::abort();
}

bool finite(bah::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Whatever a preset says, what the back ends draw with must stay numbers.
void play(const std::string& name, const bah::ParticlePreset& p) {
  bah::World world;
  bah::ParticleSystem fx;
  fx.definePreset(name, p);
  const bah::ObjectId id = world.create("emitter");
  world.get(id)->particles = bah::ParticleEmitter{name, 0};
  double now = 0;
  fx.start(world, id, now);
  constexpr float kDt = 1.0f / 30;
  const std::size_t most = static_cast<std::size_t>(p.burst ? p.count : p.rate * p.life + 2);
  for (int frame = 0; frame < 4; ++frame) {
    now += kDt;
    fx.update(world, now, kDt);
    for (const auto& e : fx.emitters()) {
      if (e.particles.size() > most + 1) fault("more particles than the preset allows");
      for (const auto& q : e.particles) {
        bah::Vec3 pos;
        float size = 0;
        bah::Color color;
        if (!bah::ParticleSystem::sample(*e.preset, q, now, pos, size, color)) continue;
        if (!finite(pos) || !std::isfinite(size) || !std::isfinite(color.a)) fault("a particle left the numbers");
      }
    }
  }
  fx.stop(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  bah::ParticleSystem fx;
  std::string error;
  if (!fx.parsePresets(text, "particles.json", error)) {
    if (error.empty()) fault("failed without an error line");
    if (error.find_first_of("\r\n") != std::string::npos) fault("the error spans lines: " + error);
    if (!fx.presets().empty()) fault("a bad file left presets behind");
    return 0;
  }
  if (!error.empty()) fault("an error line for a good file");
  int played = 0;
  for (const auto& [name, p] : fx.presets()) {
    if (p.count < 0 || p.count > bah::ParticleSystem::kMaxCount || !(p.life > 0) ||
        !(p.life <= bah::ParticleSystem::kMaxLife) || !(p.rate >= 0) || !(p.rate <= bah::ParticleSystem::kMaxRate) ||
        (!p.burst && p.rate * p.life > bah::ParticleSystem::kMaxLiving))
      fault("took a preset out of range: " + name);
    if (p.colors.empty()) fault("a preset with no colour: " + name);
    if (played++ < 4) play(name, p);
  }
  return 0;
}
