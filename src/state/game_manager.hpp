#pragma once
#include <cstdint>

#include "engine/engine.hpp"

namespace bah {

// The one piece of state that outlives a scene: gate flags saying which piece
// may be dropped now, and scene 10's colour choice. Created on first use and
// kept for the whole run (the run's engine owns it, so a new run starts fresh).
class GameManager final : public SharedBase {
 public:
  static GameManager& instance(Engine& e) { return e.shared<GameManager>(); }

  bool p1 = false, p2 = false, p3 = false, p4 = false, p5 = false, p6 = false, p7 = false;
  bool p8 = false, p9 = false, p10 = false, p11 = false, p12 = false, p13 = false;
  std::int32_t b = 0, g = 0, r = 0;     // colour used since the last reset
  std::int32_t bb = 0, gg = 0, rr = 0;  // colour chosen now
  bool sh1 = false, sh2 = false;

  // Each wall's colour as the finale shows the house: the colour chosen when
  // scene 10 finished that wall. `ssdd` runs before the finale, so these are
  // kept apart from the fields above; the finale clears them as it is left.
  enum class Paint : std::int32_t { bare, blue, green, red };
  Paint wall1 = Paint::bare, wall2 = Paint::bare;
  // What `bb`, `gg` and `rr` choose now; bare before the first colour press.
  Paint chosen() const;

  // Gate flag pN by its number (1 … 13), as drop tables name them.
  bool& flag(int n);

 private:
  friend class Engine;
  GameManager() = default;
  static GameManager* create() { return new GameManager; }
};

}  // namespace bah
