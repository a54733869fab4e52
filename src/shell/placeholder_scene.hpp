#pragma once
#include "platform/registry.hpp"
#include "shell/scene_script.hpp"

namespace bah {

// Stands in for a building scene whose script is not there yet: it ends the
// scene at once, so the "next" button flies in and the game flow goes on.
class PlaceholderScene final : public SceneScript {
  BAH_COMPONENT(PlaceholderScene)
 public:
  void configure(Fields& f) override;
  void start() override { run("next"); }
  std::span<const StepEntry> steps() const override;

  int scene = 0;  // building scene number, 1 … 10

 protected:
  int sceneNumber() const override { return scene; }
};

}  // namespace bah
