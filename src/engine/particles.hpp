#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "engine/random.hpp"

namespace bah {

class World;

// A particle effect as assets/particles.json describes it.
struct ParticlePreset {
  bool burst = true;         // all at once, else `rate` a second until stopped
  int count = 30;            // burst size
  float rate = 20;           // continuous: particles a second
  float life = 1;            // seconds
  float speed = 3;           // world units a second
  float speedJitter = 0.5f;  // fraction of speed drawn at random
  float direction = 90;      // degrees, 0 = +x
  float spread = 360;        // degrees around the direction
  float gravity = -4;        // world units a second squared, on y
  float size = 0.2f;         // world units at birth
  float sizeEnd = 0.05f;     // at death
  float area = 0;            // spawn radius around the emitter
  bool fade = true;
  std::string picture = "particle_dot.svg";
  std::vector<Color> colors = std::vector<Color>(1, Color{});
};

struct Particle {
  Vec3 origin;
  Vec2 velocity;
  double born;
  float life;
  float size;
  Color color;
};

// Simulation only: back ends draw what it holds. Its own random source keeps
// the game's seeded stream independent of how many particles fly.
class ParticleSystem {
 public:
  struct Emitter {
    ObjectId object;
    const ParticlePreset* preset = nullptr;
    bool emitting = false;
    double carry = 0;
    std::vector<Particle> particles;
  };

  // Reads assets/particles.json. All or nothing: any problem leaves the
  // presets as they were and gives one line "FILE: preset "NAME": KEY: why".
  bool loadPresets(const std::string& path, std::string& error);
  // The same from the file's text; `file` names it in the error line.
  bool parsePresets(std::string_view text, const std::string& file, std::string& error);
  const std::map<std::string, ParticlePreset>& presets() const { return presets_; }
  static constexpr int kMaxCount = 2000;         // a burst
  static constexpr float kMaxRate = 2000;        // a second
  static constexpr float kMaxLife = 3600;        // seconds
  static constexpr float kMaxLiving = 20000;     // rate × life: what a continuous emitter holds at once
  static constexpr float kMaxMagnitude = 10000;  // any other number, either way
  void definePreset(const std::string& name, ParticlePreset p) { presets_[name] = std::move(p); }
  const ParticlePreset* preset(const std::string& name) const;
  void start(World& world, ObjectId id, double now);
  void stop(ObjectId id);
  bool playing(ObjectId id) const;
  void update(World& world, double now, float dt);
  void clear() { emitters_.clear(); }
  void dropDead(World& world);
  const std::vector<Emitter>& emitters() const { return emitters_; }
  // Position, size and colour of a particle at time `now`.
  static bool sample(const ParticlePreset& p, const Particle& q, double now, Vec3& pos, float& size, Color& color);

 private:
  Emitter* find(ObjectId id);
  void spawn(Emitter& e, Vec3 at, double now);
  std::map<std::string, ParticlePreset> presets_;
  std::vector<Emitter> emitters_;
  Random random_{7};
};

}  // namespace bah
