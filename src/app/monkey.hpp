#pragma once
#include <cstdint>

#include "platform/engine.hpp"
#include "platform/random.hpp"

namespace bah {

// A seeded stream of presses, drags, releases, taps and back-key presses, one
// event a frame, anywhere on the screen: what a toddler does to a tablet. The
// exit dialog's "yes" and the store links are left out, or the run would end.
class Monkey {
 public:
  Monkey(Engine& engine, std::uint64_t seed, long events);
  void beforeFrame();
  bool finished() const { return left_ <= 0 && !held_; }
  long eventsSent() const { return sent_; }

 private:
  Vec2 randomPoint();
  bool allowed(Vec2 screen) const;
  Engine& e_;
  Random rng_;
  long left_;
  long sent_ = 0;
  bool held_ = false;
  Vec2 at_{};
};

}  // namespace bah
