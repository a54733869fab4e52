#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/ease.hpp"
#include "platform/world.hpp"

namespace bah {

enum class TweenKind : std::uint8_t { move, scale, rotate, shake };
enum class Loop : std::uint8_t { none, loop, pingPong };

// One tween command. Defaults are those of the chain notation: time 1,
// delay 0, easeOutExpo, no loop, no completion.
struct TweenArgs {
  std::optional<float> x{}, y{}, z{};  // goal axes; absent axes keep their value
  std::optional<Vec3> position{};  // a move's whole goal, instead of x, y, z
  Vec3 amount{};                   // shake: largest offset per axis, world units
  float time = 1;                  // seconds
  float speed = 0;                 // units (or degrees) per second; > 0 decides the duration
  float delay = 0;                 // seconds
  Ease ease = Ease::easeOutExpo;
  Loop loop = Loop::none;
  std::string_view then{};         // completion step; must outlive the tween (a literal)
  ObjectId thenTarget{};           // where `then` runs; default the animated object
};

// Runs a named step on an object's scripts; the engine supplies it.
using StepRunner = void (*)(void* context, ObjectId target, std::string_view step);

// Owns every tween. Storage is one flat vector in issue order; a frame
// allocates nothing once its capacity is reached.
class TweenSystem {
 public:
  TweenSystem(World& world, StepRunner run, void* context) : world_(world), run_(run), ctx_(context) {}

  void add(ObjectId target, TweenKind kind, const TweenArgs& args);
  void advance(float dt);

  void pause(ObjectId target);
  void resume(ObjectId target);
  void stop(ObjectId target);
  void clear() {
    tweens_.clear();
    deaths_ = 0;
  }
  // Drops tweens whose object is gone (after a scene load).
  void dropDead();

  std::size_t count() const;
  std::size_t countOn(ObjectId target) const;
  bool anyRunningOn(ObjectId target, TweenKind kind) const;
  void reserve(std::size_t n) { tweens_.reserve(n); }
  std::uint32_t shakeSeed = 12345;

 private:
  struct Tween {
    ObjectId target;
    TweenKind kind;
    TweenArgs args;
    double delayLeft = 0;  // double: a twelve-minute spin must not drift
    double elapsed = 0;
    double duration = 0;
    Vec3 from, to;
    std::uint32_t rng = 0;
    bool started = false;
    bool paused = false;
    bool back = false;  // pingPong return leg
    bool dead = false;
  };
  bool begin(std::size_t i);
  void apply(Object* o, Tween& t, float fraction);
  Vec3 read(const Tween& t) const;
  void write(const Tween& t, Vec3 v);
  void write(Object* o, const Tween& t, Vec3 v);
  void compact();
  static bool identical(const Tween& a, const Tween& b);
  void kill(Tween& t);

  World& world_;
  StepRunner run_;
  void* ctx_;
  std::vector<Tween> tweens_;
  std::size_t deaths_ = 0;  // dead entries waiting for compact()
};

}  // namespace bah
