#include "scenes/button_scene.hpp"

#include <array>
#include <span>
#include <string_view>

namespace bah {

namespace {
constexpr std::array<std::string_view, 4> kWheels{"t1", "t2", "t3", "t4"};
}

void ButtonScene::start() {
  beforeChain();
  // Tappable only once it has arrived: `step123` enables it.
  disableButton("btn1");
  move("btn1", {.x = -8.38f, .y = 1.25f, .time = 1, .speed = 3, .ease = Ease::linear, .then = "step123"});
  scale("btn1", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
}

void ButtonScene::step123() { enableButton("btn1"); }

void ButtonScene::btn1() {
  sound("click");
  after(3, "step2");
  move("truck", {.x = 17, .y = -0.772f, .time = 20, .speed = 3, .ease = Ease::linear, .then = "next"});
  for (std::string_view wheel : std::span(kWheels).first(wheels_))
    rotate(wheel, {.z = -1080, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
  sound("trucksound");
  // The button rides along with the camera, frozen, and cannot be tapped again.
  parent("btn1", "stageCamera");
  disableButton("btn1");
  pauseTweens("btn1");
}

void ButtonScene::step2() { move("stageCamera", {.x = 4.79f, .y = 0, .time = 3, .speed = 3, .ease = Ease::linear}); }

void ButtonScene::btnmove() { move("btn1", {.x = -18.38f, .y = 1.25f, .time = 1, .speed = 25, .ease = Ease::linear}); }

std::span<const StepEntry> ButtonScene::steps() const {
  static constexpr StepEntry kSteps[] = {BAH_STEP(ButtonScene, step123), BAH_STEP(ButtonScene, btn1),
                                         BAH_STEP(ButtonScene, step2),   BAH_STEP(ButtonScene, btnmove),
                                         BAH_SCENE_END_STEPS(ButtonScene)};
  return kSteps;
}

}  // namespace bah
