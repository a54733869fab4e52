#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.hpp"
#include "common/scene_checks.hpp"
#include "interaction/drag.hpp"
#include "scenes/scene9.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;
constexpr Vec2 kGrassSpot{0.0612f, 0.8745f};
constexpr Vec2 kWallSpot{1.66f, -1.967f};

struct Scene9 : SceneTest<9> {
  void waitFor(const char* step) { ASSERT_TRUE(h.untilStep(step, 10)) << step; }
};

TEST_F(Scene9, PlaythroughLaysLawnThenWallAndLoadsScene10) {
  waitFor("step2");
  EXPECT_NEAR(h.pos("grass").x, kGrassSpot.x, 1e-4);
  EXPECT_NEAR(h.pos("grass").y, kGrassSpot.y, 1e-4);
  lay("grass");
  ASSERT_TRUE(h.ran("step3"));
  EXPECT_EQ(alpha(h, "grass"), 0);
  EXPECT_EQ(alpha(h, "grassa"), 1);
  EXPECT_EQ(alpha(h, "Arrow"), 0);

  waitFor("step4");
  EXPECT_NEAR(h.pos("wall").x, kWallSpot.x, 1e-4);
  EXPECT_NEAR(h.pos("wall").y, kWallSpot.y, 1e-4);
  lay("wall");
  ASSERT_TRUE(h.ran("step5"));
  EXPECT_EQ(alpha(h, "wall"), 0);
  EXPECT_EQ(alpha(h, "walla"), 1);
  EXPECT_EQ(alpha(h, "grassa"), 1);  // the lawn stays laid

  h.seconds(1.1);
  EXPECT_NEAR(h.pos("next").x, 2.62f, 1e-4);
  EXPECT_NEAR(h.pos("next").y, -2.11f, 1e-4);
  finger.tap("next");
  ASSERT_TRUE(h.untilScene(10, 1));

  const std::vector<std::string> steps{"step1", "step2", "step3", "step4", "step5", "next", "particles", "play"};
  EXPECT_EQ(stepsOf(h, "scene9"), steps);
  const std::vector<std::string> log{"grass  drag", "wall  drag"};
  EXPECT_EQ(h.logTexts(), log);
  EXPECT_TRUE(h.errors().empty());

  EXPECT_NEAR(h.stepTime("step1"), loadedAt, kTol);
  const Gap gaps[] = {{"step1", "step2", 1}, {"step3", "step4", 1}, {"step5", "next", 0}, {"next", "particles", 0}};
  expectGaps(h, gaps, kTol);

  // Each placement bursts at its outline; the end adds the praise and four
  // bursts.
  const std::vector<std::string> cues = praiseCues(h, {"click"});
  const std::vector<std::string> wantCues{"prtt5", "tasksound", "prtt6", "tasksound", "wellsound",
                                          "pr1",   "pr2",       "pr3",   "pr4"};
  EXPECT_EQ(cues, wantCues);
  const GameManager& gm = GameManager::instance(h.engine());
  EXPECT_FALSE(gm.p1 || gm.p2);
}

// The assets agree with the drop table: each outline shows its piece's
// picture, starts hidden, is centred under its arrow and lies below its tip.
TEST_F(Scene9, OutlinesLieUnderTheirArrows) { expectOutlinesUnderArrows(h, kS9Drag1Rows, 0.5f); }

// Exactly 0.4 beside its outline the wall stays held; a hair nearer it is
// laid. (The wall's pick-up x and the bounds are whole pixels, so the finger
// can put it on the bound to the last bit.)
TEST_F(Scene9, ReachOfExactlyPointFourIsNoPlacement) {
  const struct {
    const char* name;
    float dir;
  } sides[] = {{"right", 1}, {"left", -1}};
  for (auto& side : sides) {
    SCOPED_TRACE(side.name);
    Harness run;
    Finger f{run};
    ASSERT_TRUE(run.engine().loadScene(9));
    ASSERT_TRUE(run.untilStep("step2", 5));
    f.press("grass");
    f.moveTo(run.pos("grassa"), 20);
    f.release();
    ASSERT_TRUE(run.untilStep("step4", 5));
    const Vec3 target = run.pos("walla");
    // Round the outline's side, never through its box; the wall's y lands
    // only near the outline's.
    ASSERT_NO_FATAL_FAILURE(expectReachIsNoPlacement(run, f,
                                                     {.piece = "wall",
                                                      .step = "step5",
                                                      .flag = 2,
                                                      .target = {target.x, target.y, 0},
                                                      .dir = {side.dir, 0, 0},
                                                      .via = {side.dir * 1.9f, kWallSpot.y, 0},
                                                      .yTol = 1e-5}));
  }
}

// The wall has no drag while it slides in; once waiting, a release away from
// its outline puts it back on its spot at once, pulsing at 1.1 s a swing.
TEST_F(Scene9, WallIgnoresTheFingerWhileArrivingAndJumpsBackOnRelease) {
  waitFor("step2");
  lay("grass");
  h.seconds(0.5);
  finger.press("wall");
  finger.moveTo({-3, 2.5f, 0}, 10);
  EXPECT_EQ(alpha(h, "walla"), 0);
  EXPECT_EQ(alpha(h, "Arrow"), 0);
  finger.release();
  waitFor("step4");
  EXPECT_NEAR(h.stepTime("step4") - h.stepTime("step3"), 1, kTol);

  const Vec3 spot = h.pos("wall");
  finger.press("wall");
  finger.moveTo({4, 2.5f, 0}, 20);
  EXPECT_FLOAT_EQ(alpha(h, "walla"), 0.3f);
  EXPECT_EQ(alpha(h, "Arrow"), 1);
  EXPECT_NEAR(h.pos("Arrow").x, 0, 1e-4);
  EXPECT_GE(h.pos("Arrow").y, 1.59f - 0.2f - 1e-4);
  const float scaleAtPress = h.obj("wall")->scale.x;
  finger.release();
  expectBackOn(h, "wall", {spot.x, spot.y});
  EXPECT_EQ(alpha(h, "walla"), 0);
  EXPECT_EQ(alpha(h, "Arrow"), 0);
  expectSlowPulse(h, "wall", scaleAtPress);
  EXPECT_FALSE(h.ran("step5"));

  lay("wall");
  EXPECT_TRUE(h.ran("step5"));
}

}  // namespace
}  // namespace bah::test
