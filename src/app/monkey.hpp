#pragma once
#include <cstdint>
#include <map>

#include "engine/engine.hpp"
#include "engine/random.hpp"

namespace bah {

// A seeded stream of presses, drags, releases, taps and back-key presses, one
// event a frame, anywhere on the screen: what a toddler does to a tablet. The
// exit dialog's "yes" and the store links are left out, or the run would end.
class Monkey {
 public:
  // roam: wherever the taps lead. stay: the scene it starts in is loaded
  // again whenever the game leaves it, so a scene a child leaves at once (the
  // menu, the finale) takes all the events, as a building scene does.
  enum class Mode { roam, stay };
  Monkey(Engine& engine, std::uint64_t seed, long events, Mode mode = Mode::roam);
  void beforeFrame();
  bool finished() const { return left_ <= 0 && !held_; }
  long eventsSent() const { return sent_; }
  // Events sent while each scene (by build index) was on, or a full-screen ad (kAd).
  const std::map<int, long>& eventsPerScene() const { return perScene_; }
  static constexpr int kAd = -1;
  long returns() const { return returns_; }  // stay: times it brought its scene back

 private:
  Vec2 randomPoint();
  bool allowed(Vec2 screen) const;
  void stayHome();
  Engine& e_;
  Random rng_;
  long left_;
  long sent_ = 0;
  Mode mode_;
  int home_ = -1;
  bool away_ = false;
  long returns_ = 0;
  std::map<int, long> perScene_;
  bool held_ = false;
  Vec2 at_{};
};

}  // namespace bah
