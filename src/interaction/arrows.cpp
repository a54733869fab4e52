/*
 * Turns direction_ into a world-space goal at z 0 and leaves the repeating motion to one tween.
 */
#include "interaction/arrows.hpp"

namespace bah {

void ArrowBob::start() {
  const Vec3 p = engine().world().worldPosition(self());
  const Vec3 goal{p.x + direction_.x * kReach, p.y + direction_.y * kReach, 0};
  tween(self(), TweenKind::move, {.position = goal, .time = kLeg, .ease = Ease::easeOutSine, .loop = Loop::pingPong});
}

}  // namespace bah
