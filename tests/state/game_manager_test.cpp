/*
 * Checks that the game state belongs to one engine: it survives scene loads there and starts
 * afresh in another.
 */
#include "state/game_manager.hpp"

#include <gtest/gtest.h>

#include "common/harness.hpp"

namespace bah::test {
namespace {

TEST(GameManagerTest, OneInstanceKeepsItsValuesAcrossLoads) {
  Harness h;
  ASSERT_TRUE(h.engine().loadScene(0));
  GameManager& gm = GameManager::instance(h.engine());
  gm.p5 = true;
  gm.rr = 1;
  // Goes back through scenes 0 and 1, since returning to the menu must not reset the values
  // either.
  for (int index : {1, 11, 0, 1}) {
    SCOPED_TRACE(::testing::Message() << "build index " << index);
    h.engine().requestLoad(index);
    h.frames(2);
    ASSERT_EQ(h.engine().sceneIndex(), index);
    EXPECT_EQ(&GameManager::instance(h.engine()), &gm);
    EXPECT_TRUE(gm.p5);
    EXPECT_EQ(gm.rr, 1);
  }
  Harness next;  // a new run starts with fresh state
  EXPECT_FALSE(GameManager::instance(next.engine()).p5);
  EXPECT_EQ(GameManager::instance(next.engine()).rr, 0);
}

}  // namespace
}  // namespace bah::test
