#include "scenes/stage_script.hpp"

#include <span>

namespace bah {

void StageScript::spinWheels(float z, std::size_t count) {
  for (std::string_view w : std::span(kWheels).first(count))
    rotate(w, {.z = z, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
}

void StageScript::stopWheels() {
  for (std::string_view w : kWheels) stopTweens(w);
}

void StageScript::pauseWheels() {
  for (std::string_view w : kWheels) pauseTweens(w);
}

void StageScript::panCamera(float x, std::string_view then) {
  move("stageCamera", {.x = x, .y = 0, .time = 3, .speed = 3, .ease = Ease::linear, .then = then});
}

}  // namespace bah
