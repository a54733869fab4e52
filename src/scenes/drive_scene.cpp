#include "scenes/drive_scene.hpp"

namespace bah {

void DriveScene::start() { run("step1"); }

void DriveScene::step1() {
  after(3, "step2");
  move("truck", {.x = 17, .y = -1.16f, .time = 20, .speed = 3, .ease = Ease::linear, .then = "next"});
  // The wheels keep turning after the truck has stopped, until the scene is left.
  for (const char* wheel : {"t1", "t2", "t3", "t4"})
    rotate(wheel, {.z = -1080, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
  sound("trucksound");
}

// Not chained to the truck: the pan starts 3 s after the start whatever the truck does.
void DriveScene::step2() { move("stageCamera", {.x = 4.79f, .y = 0, .time = 3, .speed = 3, .ease = Ease::linear}); }

std::span<const StepEntry> DriveScene::steps() const {
  static constexpr StepEntry kSteps[] = {BAH_STEP(DriveScene, step1), BAH_STEP(DriveScene, step2),
                                         BAH_SCENE_END_STEPS(DriveScene)};
  return kSteps;
}

}  // namespace bah
