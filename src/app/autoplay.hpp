#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/random.hpp"

namespace bah {

// Plays the game through the same pointer path a child uses: it looks at
// what may be done now (a piece whose gate flag is set, an enabled button,
// a full-screen ad's close button) and does it with a finger-like gesture.
class Autoplay {
 public:
  enum class End { home, replay, stay };
  struct Config {
    End end = End::home;
    bool sloppy = false;  // misses, early releases, taps too soon
    std::uint64_t seed = 1;
    double patience = 60;  // game seconds without progress before giving up
  };
  Autoplay(Engine& engine, Config config);

  // Feeds the pointer for the coming frame; call before each engine frame.
  void beforeFrame();
  bool done() const { return done_; }
  // One line naming the scene and the step it waited on; empty while fine.
  const std::string& stuck() const { return stuck_; }
  // Told when a scene is left: its index and the game time spent in it.
  std::function<void(int scene, double seconds)> onSceneLeft;

 private:
  struct Op {
    enum Kind { down, move, up, wait, holdWhileDragging } kind;
    // From the camera as it was when planned, world units: turned into pixels
    // only when sent, so a window resized mid-gesture changes nothing.
    Vec2 at{};
    int frames = 1;
    ObjectId piece{};  // holdWhileDragging: until its drag component is gone
  };
  void plan();
  bool planDrag();
  bool planButton();
  bool planCloseAd();
  bool planGate();
  void tapAt(Vec3 world);
  void tapScreen(Vec2 s);
  Vec2 fromCamera(Vec3 world) const;
  bool pressPoint(ObjectId id, Vec3& out) const;
  // In the design frame: on every screen, whatever its shape, so the demo
  // plays the same on all of them.
  bool inFrame(ObjectId id) const;
  bool enabledButton(const char* name) const;
  void watchProgress();
  int framesFor(double seconds) const;

  Engine& e_;
  Config cfg_;
  Random rng_;
  std::vector<Op> ops_;
  std::size_t next_ = 0;
  bool done_ = false;
  std::string stuck_;
  bool sawFinale_ = false;
  int scene_ = -1;
  double sceneStart_ = 0;
  long lastSteps_ = -1;
  double lastProgress_ = 0;
};

}  // namespace bah
