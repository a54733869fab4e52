#include "engine/particles.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/fields.hpp"
#include "engine/files.hpp"
#include "engine/world.hpp"

namespace bah {

namespace {

// Names and keys come from the file: a control byte in one would split the
// error line, so they are written as escapes.
std::string singleLine(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool numbers(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 3 || v.size() > 4) return false;
  for (const auto& e : v)
    if (!e.is_number() || std::abs(e.get<double>()) > std::numeric_limits<float>::max()) return false;
  return true;
}

// A picture is looked up under sprites/; one that names another folder is refused here,
// before anything is drawn.
bool pictureName(const std::string& name, std::string& why) {
  if (name.empty()) return why = "empty file name", false;
  if (name.find('\0') != std::string::npos) return why = "file name holds a NUL byte", false;
  const std::filesystem::path p(name);
  bool up = p.is_absolute() || p.has_root_name();
  for (const auto& part : p.lexically_normal()) up = up || part == "..";
  if (up) return why = "path \"" + name + "\" leaves the assets folder", false;
  return true;
}

// One preset; what was wrong as "KEY: why", or empty.
std::string readPreset(const nlohmann::json& def, ParticlePreset& p) {
  Fields f(def);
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
  if (const nlohmann::json* cs = f.raw("colors"); cs && f.ok()) {
    if (!cs->is_array()) {
      f.fail("colors", "expected a list of colours, each 3 or 4 numbers from 0 to 1");
    } else {
      p.colors.clear();
      for (std::size_t i = 0; i < cs->size() && f.ok(); ++i) {
        const nlohmann::json& c = (*cs)[i];
        if (!numbers(c)) {
          f.fail("colors[" + std::to_string(i) + "]", "expected 3 or 4 numbers from 0 to 1");
          break;
        }
        p.colors.push_back(
            {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() == 4 ? c[3].get<float>() : 1.0f});
      }
      if (p.colors.empty()) p.colors.push_back({1, 1, 1, 1});
    }
  }
  if (!f.ok()) return f.error();
  // Bounded so that a particle's place after its whole life is still a number.
  const std::pair<const char*, float> spans[] = {{"speed", p.speed},         {"speedJitter", p.speedJitter},
                                                 {"direction", p.direction}, {"spread", p.spread},
                                                 {"gravity", p.gravity},     {"size", p.size},
                                                 {"sizeEnd", p.sizeEnd},     {"area", p.area}};
  for (const auto& [key, v] : spans)
    if (!(std::abs(v) <= ParticleSystem::kMaxMagnitude)) {
      f.fail(key, "expected a number from -" + std::to_string(static_cast<int>(ParticleSystem::kMaxMagnitude)) +
                      " to " + std::to_string(static_cast<int>(ParticleSystem::kMaxMagnitude)));
      return f.error();
    }
  std::string why;
  if (p.count < 0 || p.count > ParticleSystem::kMaxCount)
    f.fail("count", "expected 0 to " + std::to_string(ParticleSystem::kMaxCount));
  else if (!(p.rate >= 0 && p.rate <= ParticleSystem::kMaxRate))
    f.fail("rate", "expected 0 to " + std::to_string(static_cast<int>(ParticleSystem::kMaxRate)) + " a second");
  else if (!(p.life > 0 && p.life <= ParticleSystem::kMaxLife))
    f.fail("life", "expected more than 0 and at most " + std::to_string(static_cast<int>(ParticleSystem::kMaxLife)) +
                       " seconds");
  else if (!p.burst && p.rate * p.life > ParticleSystem::kMaxLiving)
    f.fail("life", "rate * life is more than " + std::to_string(static_cast<int>(ParticleSystem::kMaxLiving)) +
                       " particles at once");
  else if (!pictureName(p.picture, why)) f.fail("picture", why);
  f.finish();
  return f.error();
}

}  // namespace

bool ParticleSystem::loadPresets(const std::string& path, std::string& error) {
  std::string text;
  bool missing = false;
  if (const std::string why = readRegularFile(path, kMaxDataFile, text, missing); !why.empty()) {
    error = singleLine(path + ": " + (missing ? std::string("cannot open the file") : why));
    return false;
  }
  return parsePresets(text, path, error);
}

bool ParticleSystem::parsePresets(std::string_view text, const std::string& file, std::string& error) {
  const auto failed = [&](const std::string& why) {
    error = singleLine(file + ": " + why);
    return false;
  };
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    return failed("not valid JSON (byte " + std::to_string(e.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    return failed("not valid JSON (a number out of range)");  // 1e400
  }
  if (!j.is_object()) return failed("expected {\"NAME\": {preset}, ...}");
  std::map<std::string, ParticlePreset> read;
  for (const auto& [name, def] : j.items()) {
    ParticlePreset p;
    const std::string why = readPreset(def, p);
    if (!why.empty()) return failed(std::string("preset \"").append(name).append("\": ").append(why));
    read[name] = std::move(p);
  }
  // Merged, not replaced: emitters hold pointers to the presets they play.
  for (auto& [name, p] : read) presets_[name] = std::move(p);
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
  const float dir = (p.direction + random_.range(-0.5f, 0.5f) * p.spread) / kDegPerRad;
  const float speed = p.speed * (1 + random_.range(-p.speedJitter, p.speedJitter));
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
  if (!e) {
    emitters_.push_back({});
    e = &emitters_.back();
    e->object = id;
    e->particles.reserve(static_cast<std::size_t>(p->burst ? static_cast<float>(p->count) : p->rate * p->life + 8));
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
  emitters_.erase(
      std::remove_if(emitters_.begin(), emitters_.end(), [&](const Emitter& e) { return !world.get(e.object); }),
      emitters_.end());
}

bool ParticleSystem::sample(const ParticlePreset& p, const Particle& q, double now, Vec3& pos, float& size,
                            Color& color) {
  const float age = static_cast<float>(now - q.born);
  if (age < 0 || age >= q.life) return false;
  const float f = age / q.life;
  pos = {q.origin.x + q.velocity.x * age, q.origin.y + q.velocity.y * age + 0.5f * p.gravity * age * age, q.origin.z};
  size = q.size + (p.sizeEnd - p.size) * f;
  color = q.color;
  if (p.fade) color.a *= 1 - f;
  return true;
}

}  // namespace bah
