/*
 * Loads named particle presets from JSON and runs one emitter per object that plays them. start
 * ties an emitter to a preset, then either spawns a burst at once or turns on steady emission,
 * which update feeds from the frame time. A particle keeps only its birth state, and sample works
 * out its place, size and colour from its age. stop ends emission while live particles age out in
 * update; dropDead removes emitters whose object is gone. Emitters point into the loaded presets,
 * so those entries must outlive them.
 */
#include "platform/particles.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/fields.hpp"
#include "platform/world.hpp"

namespace bah {

bool ParticleSystem::loadPresets(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = path + ": not a JSON object";
    return false;
  }
  for (auto& [name, def] : j.items()) {
    ParticlePreset p;
    Fields f(def, name);
    f.flag("burst", p.burst);
    f.integer("count", p.count);
    f.number("rate", p.rate);
    f.number("life", p.life);
    f.number("speed", p.speed);
    f.number("speedJitter", p.speedJitter);
    f.number("direction", p.direction);
    f.number("spread", p.spread);
    f.number("gravity", p.gravity);
    f.number("size", p.size);
    f.number("sizeEnd", p.sizeEnd);
    f.number("area", p.area);
    f.flag("fade", p.fade);
    f.text("picture", p.picture);
    if (auto* cs = f.raw("colors")) {
      p.colors.clear();
      for (auto& c : *cs) {
        if (!c.is_array() || c.size() < 3 || c.size() > 4) {
          f.fail("colors", "expected lists of 3 or 4 numbers");
          break;
        }
        p.colors.push_back({c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f});
      }
      // spawn takes a remainder by colors.size(), so an empty list from the file becomes one
      // opaque white.
      if (p.colors.empty()) p.colors.push_back({1, 1, 1, 1});
    }
    // Zero count or rate is accepted, but life must be positive because sample divides by a
    // particle's life.
    if (p.count < 0 || p.count > 2000 || p.life <= 0 || p.rate < 0 || p.rate > 2000) f.fail("", "count, rate or life out of range");
    if (!f.finish()) {
      error = path + ": " + f.error();
      return false;
    }
    presets_[name] = std::move(p);
  }
  return true;
}

const ParticlePreset* ParticleSystem::preset(const std::string& name) const {
  auto it = presets_.find(name);
  return it == presets_.end() ? nullptr : &it->second;
}

ParticleSystem::Emitter* ParticleSystem::find(ObjectId id) {
  for (auto& e : emitters_)
    if (e.object == id) return &e;
  return nullptr;
}

void ParticleSystem::spawn(Emitter& e, Vec3 at, double now) {
  const ParticlePreset& p = *e.preset;
  // spread is the full width of the cone: direction 90 with spread 40 gives 70 to 110 degrees.
  const float dir = (p.direction + random_.range(-0.5f, 0.5f) * p.spread) / kDegPerRad;
  const float speed = p.speed * (1 + random_.range(-p.speedJitter, p.speedJitter));
  // The square root spreads particles evenly over the disc: with area 10, a draw of 0.25 gives
  // radius 5, and that inner circle holds a quarter of the surface.
  const float r = p.area * std::sqrt(random_.range(0, 1));
  const float a = random_.range(0, 6.2831853f);
  Particle q;
  q.origin = {at.x + r * std::cos(a), at.y + r * std::sin(a), at.z};
  q.velocity = {std::cos(dir) * speed, std::sin(dir) * speed};
  q.born = now;
  q.life = p.life * random_.range(0.7f, 1.0f);
  q.size = p.size * random_.range(0.7f, 1.3f);
  q.color = p.colors[random_.next() % p.colors.size()];
  e.particles.push_back(q);
}

void ParticleSystem::start(World& world, ObjectId id, double now) {
  const Object* o = world.get(id);
  if (!o || !o->particles) return;
  const ParticlePreset* p = preset(o->particles->preset);
  if (!p) return;
  Emitter* e = find(id);
  // An emitter is reused on restart, so particles still alive stay and new ones join them.
  if (!e) {
    emitters_.push_back({});
    e = &emitters_.back();
    e->object = id;
    e->particles.reserve(static_cast<std::size_t>(p->burst ? p->count : p->rate * p->life + 8));
  }
  e->preset = p;
  e->carry = 0;
  e->emitting = !p->burst;
  if (p->burst) {
    const Vec3 at = world.worldPosition(id);
    for (int i = 0; i < p->count; ++i) spawn(*e, at, now);
  }
}

void ParticleSystem::stop(ObjectId id) {
  if (Emitter* e = find(id)) e->emitting = false;
}

bool ParticleSystem::playing(ObjectId id) const {
  for (auto& e : emitters_)
    if (e.object == id) return e.emitting || !e.particles.empty();
  return false;
}

void ParticleSystem::update(World& world, double now, float dt) {
  for (auto& e : emitters_) {
    if (e.emitting && world.get(e.object)) {
      e.carry += e.preset->rate * dt;
      const Vec3 at = world.worldPosition(e.object);
      // The fraction left over waits for the next frame: rate 30 at dt 0.05 adds 1.5, so one
      // particle spawns and 0.5 is carried.
      while (e.carry >= 1) {
        e.carry -= 1;
        spawn(e, at, now);
      }
    }
    auto& v = e.particles;
    v.erase(std::remove_if(v.begin(), v.end(), [&](const Particle& q) { return now - q.born >= q.life; }), v.end());
  }
}

void ParticleSystem::dropDead(World& world) {
  emitters_.erase(std::remove_if(emitters_.begin(), emitters_.end(),
                                 [&](const Emitter& e) { return !world.get(e.object); }),
                  emitters_.end());
}

bool ParticleSystem::sample(const ParticlePreset& p, const Particle& q, double now, Vec3& pos, float& size, Color& color) {
  const float age = static_cast<float>(now - q.born);
  if (age < 0 || age >= q.life) return false;
  const float f = age / q.life;
  pos = {q.origin.x + q.velocity.x * age, q.origin.y + q.velocity.y * age + 0.5f * p.gravity * age * age, q.origin.z};
  // The preset's change is added to the particle's own random size: size 10, sizeEnd 4 and a
  // particle born at 12 shrink towards 6.
  size = q.size + (p.sizeEnd - p.size) * f;
  color = q.color;
  if (p.fade) color.a *= 1 - f;
  return true;
}

}  // namespace bah
