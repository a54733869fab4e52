#include <gtest/gtest.h>

#include <string>

#include "common/harness.hpp"
#include "shell/placeholder_scene.hpp"
#include "shell/scene_script.hpp"

namespace bah::test {
namespace {

// Each build index holds its own scene: its script on the object of the script's name.
TEST(FlowTest, BuildListPutsEachSceneAtItsIndex) {
  Harness h;
  for (int index = 0; index <= 11; ++index) {
    const std::string script = index == 0 ? "mainmenu" : "scene" + std::to_string(index);
    SCOPED_TRACE(script);
    ASSERT_TRUE(h.engine().loadScene(index)) << (h.errors().empty() ? "" : h.errors().back());
    Component* s = h.engine().script(h.find(script), script);
    auto* stand = h.engine().get<PlaceholderScene>(h.find(script));
    EXPECT_TRUE(s || (stand && stand->scene == index)) << "no script for this index";
  }
  EXPECT_EQ(h.engine().loader().sceneCount(), 12);
}

// A stand-in scene ends at once and its "next" button, in view, leads on.
TEST(FlowTest, PlaceholderScenesLeadToTheNextScene) {
  int tried = 0;
  for (int n = 1; n <= 10; ++n) {
    Harness h;
    Finger finger(h);
    ASSERT_TRUE(h.engine().loadScene(n));
    if (!h.engine().get<PlaceholderScene>(h.find("scene" + std::to_string(n)))) continue;
    SCOPED_TRACE(::testing::Message() << "scene" << n);
    ++tried;
    h.seconds(1.2);
    const SceneEnd& end = sceneEnd(n);
    const Vec3 next = h.pos("next");
    EXPECT_NEAR(next.x, end.nextAt.x, 1e-3);
    EXPECT_NEAR(next.y, end.nextAt.y, 1e-3);
    const Vec3 cam = h.world().worldPosition(h.engine().camera());
    EXPECT_LT(std::abs(next.x - cam.x), 6.4f - 0.7f) << "the landed button is off screen";
    EXPECT_LT(std::abs(next.y - cam.y), 3.6f - 0.7f) << "the landed button is off screen";
    int praised = 0;
    for (auto& e : h.events("sound")) praised += e.str("object") == end.praise;
    EXPECT_EQ(praised, 1);
    EXPECT_FALSE(h.events("particles").empty());
    finger.tap("next");
    EXPECT_EQ(h.engine().sceneIndex(), end.loads);
    EXPECT_TRUE(h.errors().empty());
  }
  if (tried == 0) GTEST_SKIP() << "every building scene is real now";
}

}  // namespace
}  // namespace bah::test
