#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ease.hpp"
#include "engine/world.hpp"

namespace bah {

enum class TweenKind : std::uint8_t { move, scale, rotate, shake };
enum class Loop : std::uint8_t { none, loop, pingPong };

// One tween command. Defaults are those of the chain notation: time 1,
// delay 0, easeOutExpo, no loop, no completion.
struct TweenArgs {
  std::optional<float> x{}, y{}, z{};  // goal axes; absent axes keep their value
  std::optional<Vec3> position{};      // a move's whole goal, instead of x, y, z
  Vec3 amount{};                       // shake: largest offset per axis, world units
  float time = 1;                      // seconds
  float speed = 0;                     // units (or degrees) per second; > 0 decides the duration
  float delay = 0;                     // seconds
  Ease ease = Ease::easeOutExpo;
  Loop loop = Loop::none;
  std::string_view then{};  // completion step; must outlive the tween (a literal)
  ObjectId thenTarget{};    // where `then` runs; default the animated object
};

// Runs a named step on an object's scripts; the engine supplies it.
using StepRunner = void (*)(void* context, ObjectId target, std::string_view step);

// Owns every tween. Storage is two flat vectors in issue order, side by side:
// what a frame's step reads (one cache line a tween) and what only a start, a
// restart, a replacement or a completion reads. A frame allocates nothing once
// their capacity is reached.
class TweenSystem {
 public:
  TweenSystem(World& world, StepRunner run, void* context) : world_(world), run_(run), ctx_(context) {}

  void add(ObjectId target, TweenKind kind, const TweenArgs& args);
  void advance(float dt);
  // The frame's clock has moved on: commands issued from now until advance()
  // start at this time, so advance() gives them none of this frame's dt.
  void frameBegins() { issuing_ = true; }

  void pause(ObjectId target);
  void resume(ObjectId target);
  void stop(ObjectId target);
  void clear() {
    hot_.clear();
    cold_.clear();
    deaths_ = 0;
  }
  // Drops tweens whose object is gone (after a scene load).
  void dropDead();

  std::size_t count() const;
  std::size_t countOn(ObjectId target) const;
  bool anyRunningOn(ObjectId target, TweenKind kind) const;
  void reserve(std::size_t n) {
    hot_.reserve(n);
    cold_.reserve(n);
  }
  std::uint32_t shakeSeed = 12345;

 private:
  enum Flag : std::uint8_t { started = 1, paused = 2, back = 4, dead = 8, fresh = 16 };
  // What a frame's step reads: 48 bytes, four tweens in three cache lines.
  struct Hot {
    ObjectId target;
    double elapsed =
        0;  // seconds into this run, below 0 while a delay is waited; double: a twelve-minute spin must not drift
    float duration = 0;
    Vec3 from, to;  // a shake ends where it began: `to` holds its amount
    TweenKind kind{};
    Ease ease{};
    Loop loop{};
    std::uint8_t flags = 0;
    bool has(Flag f) const { return flags & f; }
  };
  static_assert(sizeof(Hot) == 48);
  // What only a start, a restart, a replacement, a completion or a shake reads.
  struct Cold {
    TweenArgs args;
    std::uint32_t rng = 0;  // a shake's jitter
  };

  bool begin(std::size_t i);
  std::size_t stepPlain(std::size_t i, std::size_t n, double step);
  void finish(std::size_t i, Object* o);  // the end of a run, a cycle or a leg
  void shakeStep(std::size_t i, Object* o, float fraction);
  Vec3 read(const Hot& t) const;
  void write(Object* o, const Hot& t, Vec3 v);
  void compact();
  void kill(Hot& t);

  World& world_;
  StepRunner run_;
  void* ctx_;
  std::vector<Hot> hot_;
  std::vector<Cold> cold_;  // beside hot_
  std::size_t deaths_ = 0;  // dead entries waiting for compact()
  bool issuing_ = false;    // between frameBegins() and advance()
  bool advancing_ = false;  // compact() waits for the end of the pass
};

}  // namespace bah
