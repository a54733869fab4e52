#pragma once
#include <array>
#include <cstddef>
#include <string_view>

#include "shell/scene_script.hpp"

namespace bah {

// The truck's wheels; the two-wheeled truck of scene 5 spins the first two.
inline constexpr std::array<std::string_view, 4> kWheels{"t1", "t2", "t3", "t4"};

// A building scene's script with the moves several scenes share: the truck's
// wheels and the camera's pan along the stage.
class StageScript : public SceneScript {
 protected:
  // Degrees z a turn, looping until the wheels' tweens are stopped or the scene is left.
  void spinWheels(float z = -1080, std::size_t count = kWheels.size());
  void stopWheels();
  void pauseWheels();
  // Time 3 is overridden by the speed: the pan lasts its distance / 3.
  void panCamera(float x, std::string_view then = {});
};

}  // namespace bah
