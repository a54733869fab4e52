// A building scene's script without its row in the table of scene ends (a
// scene being added) ends its scene plainly after one error line, instead of
// stopping the game.
#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "common/harness.hpp"
#include "engine/registry.hpp"
#include "shell/scene_script.hpp"

namespace bah::test {
namespace {

class NewScene final : public SceneScript {
  BAH_COMPONENT(NewScene)
 public:
  std::span<const StepEntry> steps() const override {
    static constexpr StepEntry kSteps[] = {BAH_SCENE_END_STEPS(NewScene)};
    return kSteps;
  }

 protected:
  int sceneNumber() const override { return 12; }
};

TEST(SceneEnd, AScriptWithoutItsRowSaysSoOnceAndTheGameGoesOn) {
  Harness h;
  ASSERT_TRUE(h.engine().loadScene(1));
  h.frames(1);
  auto* script = static_cast<NewScene*>(h.engine().attach(h.find("next"), std::make_unique<NewScene>()));
  script->next();
  script->particles();
  h.frames(60);
  script->play();
  h.frames(2);
  ASSERT_EQ(h.errors().size(), 1u);
  EXPECT_EQ(h.errors()[0], "scene12: no row for it in the scenes' end table (src/shell/scene_script.cpp)");
  EXPECT_EQ(h.engine().sceneIndex(), 2) << "the next entry of the build list is played";
}

}  // namespace
}  // namespace bah::test
