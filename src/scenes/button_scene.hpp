#pragma once
#include <cstddef>
#include <span>

#include "scenes/stage_script.hpp"

namespace bah {

// Scenes 5 and 6, the button scenes: "btn1" slides in, the child taps it, the
// truck drives off and the camera follows 3 s after the tap. The twins differ
// in four points: scene 6 offers an interstitial first (`beforeChain`), it
// spins four wheels instead of two, and its praise sound and next build index
// come from its row of the scene table.
class ButtonScene : public StageScript {
 public:
  void start() override;
  std::span<const StepEntry> steps() const override;

  void step123();
  void btn1();
  void step2();
  void btnmove();

 protected:
  explicit ButtonScene(std::size_t wheels) : wheels_(wheels) {}
  virtual void beforeChain() {}

 private:
  const std::size_t wheels_;  // how many of kWheels the tap spins
};

class scene5 final : public ButtonScene {
  BAH_COMPONENT(scene5)
 public:
  static constexpr std::size_t kWheelCount = 2;
  scene5() : ButtonScene(kWheelCount) {}

 protected:
  int sceneNumber() const override { return 5; }
};

class scene6 final : public ButtonScene {
  BAH_COMPONENT(scene6)
 public:
  static constexpr std::size_t kWheelCount = 4;
  scene6() : ButtonScene(kWheelCount) {}

 protected:
  int sceneNumber() const override { return 6; }
  void beforeChain() override;  // the interstitial offer, in scene6.cpp
};

}  // namespace bah
