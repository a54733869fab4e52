#include "scenes/drive_scene.hpp"

#include <string>

#include "scenes/scene_names.hpp"

namespace bah {

void DriveScene::start() { run("step1"); }

void DriveScene::step1() {
  after(3, "step2");
  move("truck", {.x = 17, .y = -1.16f, .time = 20, .speed = 3, .ease = Ease::linear, .then = "next"});
  // The wheels keep turning after the truck has stopped, until the scene is left.
  spinWheels();
  sound("trucksound");
}

// Not chained to the truck: the pan starts 3 s after the start whatever the truck does.
void DriveScene::step2() { panCamera(4.79f); }

std::span<const StepEntry> DriveScene::steps() const {
  static constexpr StepEntry kSteps[] = {BAH_STEP(DriveScene, step1), BAH_STEP(DriveScene, step2),
                                         BAH_SCENE_END_STEPS(DriveScene)};
  return kSteps;
}

void names::driveScene(List& l, int scene) {
  const std::string by = "scene" + std::to_string(scene) + " script";
  l.add(0, by, {"truck", "stageCamera"});
  l.wheels(by, kWheels.size());
  l.add(kSound, by, "trucksound");
}

}  // namespace bah
