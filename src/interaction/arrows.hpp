#pragma once
// Bobs: one endless move of 0.2 world units out and back (0.5 s each way),
// issued when the component starts, from where its object is at that moment.
#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah {

class ArrowBob : public Script {
 public:
  void start() override;
  static constexpr float kReach = 0.2f;  // world units
  static constexpr float kLeg = 0.5f;    // seconds each way

 protected:
  explicit ArrowBob(Vec2 direction) : direction_(direction) {}

 private:
  Vec2 direction_;
};

class DownArrowEffect final : public ArrowBob {
  BAH_COMPONENT(DownArrowEffect)
  DownArrowEffect() : ArrowBob({0, -1}) {}
};

// Also what makes "Arrowright" bob: rightward, like the left arrow.
class LeftArrowEffect final : public ArrowBob {
  BAH_COMPONENT(LeftArrowEffect)
  LeftArrowEffect() : ArrowBob({1, 0}) {}
};

class UpArrowEffect final : public ArrowBob {
  BAH_COMPONENT(UpArrowEffect)
  UpArrowEffect() : ArrowBob({0, 1}) {}
};

class RightArrowEffect final : public ArrowBob {
  BAH_COMPONENT(RightArrowEffect)
  RightArrowEffect() : ArrowBob({-1, 0}) {}
};

}  // namespace bah
