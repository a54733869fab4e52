#include "shell/placeholder_scene.hpp"

#include "platform/fields.hpp"

namespace bah {

void PlaceholderScene::configure(Fields& f) {
  f.integer("scene", scene);
  if (scene < 1 || scene > 10) f.fail("scene", "expected a building scene number from 1 to 10");
}

std::span<const StepEntry> PlaceholderScene::steps() const {
  static constexpr std::array kSteps{BAH_SCENE_END_STEPS(PlaceholderScene)};
  return kSteps;
}

}  // namespace bah
