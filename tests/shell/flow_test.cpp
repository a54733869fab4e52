#include <gtest/gtest.h>

#include <string>

#include "common/harness.hpp"

namespace bah::test {
namespace {

// Each build index holds its own scene: its script on the object of the script's name.
TEST(FlowTest, BuildListPutsEachSceneAtItsIndex) {
  Harness h;
  for (int index = 0; index <= 11; ++index) {
    const std::string script = index == 0 ? "mainmenu" : "scene" + std::to_string(index);
    SCOPED_TRACE(script);
    ASSERT_TRUE(h.engine().loadScene(index)) << (h.errors().empty() ? "" : h.errors().back());
    EXPECT_TRUE(h.engine().script(h.find(script), script)) << "no script for this index";
  }
  EXPECT_EQ(h.engine().loader().sceneCount(), 12);
}

}  // namespace
}  // namespace bah::test
