/*
 * Runs the slide-in, tap and drive-off chain that two scenes share. The slide started in start()
 * ends in step123, which enables the button; btn1 then starts the truck, whose arrival runs
 * "next", while a separate 3 s timer runs step2 for the camera. Steps are named by strings that
 * match the table from steps().
 */
#include "scenes/button_scene.hpp"

#include <string>

#include "scenes/scene_names.hpp"

namespace bah {

void ButtonScene::start() {
  beforeChain();
  // Tappable only once it has arrived: `step123` enables it.
  disableButton("btn1");
  // A speed above 0 decides the duration, so the time of 1 does not.
  move("btn1", {.x = -8.38f, .y = 1.25f, .time = 1, .speed = 3, .ease = Ease::linear, .then = "step123"});
  scale("btn1", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
}

void ButtonScene::step123() { enableButton("btn1"); }

void ButtonScene::btn1() {
  sound("click");
  after(3, "step2");
  move("truck", {.x = 17, .y = -0.772f, .time = 20, .speed = 3, .ease = Ease::linear, .then = "next"});
  spinWheels(-1080, wheels_);
  sound("trucksound");
  // The button rides along with the camera, frozen, and cannot be tapped again.
  parent("btn1", "stageCamera");
  disableButton("btn1");
  // Halts the looping pulse begun in start().
  pauseTweens("btn1");
}

void ButtonScene::step2() { panCamera(4.79f); }

void ButtonScene::btnmove() { move("btn1", {.x = -18.38f, .y = 1.25f, .time = 1, .speed = 25, .ease = Ease::linear}); }

std::span<const StepEntry> ButtonScene::steps() const {
  // Static, because the returned span only refers to the array and must not outlive it.
  static constexpr StepEntry kSteps[] = {BAH_STEP(ButtonScene, step123), BAH_STEP(ButtonScene, btn1),
                                         BAH_STEP(ButtonScene, step2), BAH_STEP(ButtonScene, btnmove),
                                         BAH_SCENE_END_STEPS(ButtonScene)};
  return kSteps;
}

void names::buttonScene(List& l, int scene) {
  const std::string by = "scene" + std::to_string(scene) + " script";
  l.add(0, by, {"truck", "stageCamera"});
  l.wheels(by, scene == 5 ? scene5::kWheelCount : scene6::kWheelCount);
  l.add(kButton, by, "btn1");
  l.add(kSound, by, {"click", "trucksound"});
}

}  // namespace bah
