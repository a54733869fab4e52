#include "state/game_manager.hpp"

namespace bah {

bool& GameManager::flag(int n) {
  bool* flags[] = {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10, &p11, &p12, &p13};
  static bool none = false;
  if (n < 1 || n > 13) return none = false;
  return *flags[n - 1];
}

GameManager::Paint GameManager::chosen() const {
  if (bb == 1) return Paint::blue;
  if (gg == 1) return Paint::green;
  if (rr == 1) return Paint::red;
  return Paint::bare;
}

}  // namespace bah
