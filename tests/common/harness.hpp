#pragma once
// A headless run for tests: fixed frame time, log and trace kept in memory,
// and a finger that reaches the engine through the same pointer routing as a
// real touch.
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless_device.hpp"
#include "engine/engine.hpp"
#include "engine/trace.hpp"

namespace bah::test {

inline constexpr float kFrame = 1.0f / 60.0f;

class Harness {
 public:
  // `assets` is a folder with scenes/build.json (the game's or a fixture's).
  explicit Harness(const std::string& assets = BAH_ASSETS_DIR, bool registerGame = true);

  Engine& engine() { return engine_; }
  HeadlessDevice& device() { return device_; }
  World& world() { return engine_.world(); }
  ObjectId find(std::string_view name) { return engine_.find(name); }
  Object* obj(std::string_view name) { return engine_.get(find(name)); }
  Vec3 pos(std::string_view name) { return world().worldPosition(find(name)); }

  void frames(int n = 1);
  void seconds(double s);
  // Runs until `done` or `limit` seconds of game time; false on the limit.
  bool until(const std::function<bool()>& done, double limit = 120);
  bool untilScene(int index, double limit = 120);
  bool untilStep(std::string_view step, double limit = 120);

  // --- trace and log
  struct StepRun {
    double t;
    std::string script, step;
  };
  std::vector<StepRun> steps() const;
  std::vector<std::string> stepNames() const;
  double stepTime(std::string_view step, int nth = 0) const;  // -1 if it never ran
  bool ran(std::string_view step) const { return stepTime(step) >= 0; }
  std::vector<std::string> logTexts() const;
  std::vector<std::string> errors() const;
  std::vector<TraceEvent> events(std::string_view name) const;

 private:
  HeadlessDevice device_;
  Engine engine_;
};

// One finger on the screen. Every call runs frames, as a child's finger would.
class Finger {
 public:
  explicit Finger(Harness& h) : h_(h) {}
  void pressAt(Vec3 world);
  void press(std::string_view object) { pressAt(h_.pos(object)); }
  // Moves in a straight line over `frames` frames, one step a frame.
  void moveTo(Vec3 world, int frames = 20);
  // Moves to `world` in a single frame: a flick, or a point exactly on a bound.
  void jumpTo(Vec3 world);
  void hold(int frames);
  void release();
  void tap(std::string_view object);
  void tapAt(Vec3 world);
  // Press on `piece`, drag to `to`, release.
  void drag(std::string_view piece, Vec3 to, int frames = 20);

 private:
  Vec2 screen(Vec3 w) const { return h_.engine().worldToScreen(w); }
  Harness& h_;
  Vec3 at_{};
  bool down_ = false;
};

}  // namespace bah::test
