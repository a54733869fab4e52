#pragma once
#include <span>

#include "scenes/stage_script.hpp"

namespace bah {

// Scenes 2 and 4, the driving interludes: the truck drives off at the start,
// the camera follows 3 s later, and "next" bounces in when the truck is there.
// The twins differ only in the build index `play` loads, which comes from
// their row of the scene table.
class DriveScene : public StageScript {
 public:
  void start() override;
  std::span<const StepEntry> steps() const override;

  void step1();
  void step2();
};

class scene2 final : public DriveScene {
  BAH_COMPONENT(scene2)
 protected:
  int sceneNumber() const override { return 2; }
};

class scene4 final : public DriveScene {
  BAH_COMPONENT(scene4)
 protected:
  int sceneNumber() const override { return 4; }
};

}  // namespace bah
