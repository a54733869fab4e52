#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.hpp"
#include "common/scene_checks.hpp"
#include "interaction/drag.hpp"
#include "scenes/scene7.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;

// The blocks in the order they are laid.
constexpr OutlinePiece kBlocks[] = {
    {"r1", "step2", "step3", {-8.77f, -1.74f}},  {"r2", "step4", "step5", {-8.77f, -1.74f}},
    {"r3", "step6", "step7", {-2.02f, -1.74f}},  {"r4", "step8", "step9", {8.77f, -1.74f}},
    {"r5", "step10", "step11", {8.77f, -1.74f}},
};

// Scene 7 loaded and its first block waiting to be dragged.
struct Scene7 : SceneTest<7> {
  void waitFor(const char* step) { ASSERT_TRUE(h.untilStep(step, 30)) << step; }
};

TEST_F(Scene7, PlaythroughLaysFiveBlocksPansTwiceAndLoadsScene8) {
  for (const OutlinePiece& b : kBlocks) {
    waitFor(b.attach);
    layAndCheck(h, finger, b);
    if (std::string_view(b.piece) == "r2") {
      waitFor("step55");
      EXPECT_FLOAT_EQ(h.pos("stageCamera").x, 2);
    }
  }
  EXPECT_FLOAT_EQ(h.pos("stageCamera").x, 4.75f);
  h.seconds(1.1);
  EXPECT_NEAR(h.pos("next").x, 8.45f, 1e-4);
  EXPECT_NEAR(h.pos("next").y, -0.8149f, 1e-4);
  finger.tap("next");
  ASSERT_TRUE(h.untilScene(8, 1));

  const std::vector<std::string> steps{"step1",  "step2", "step3", "step4",  "step5",  "step55", "step6",     "step7",
                                       "step77", "step8", "step9", "step10", "step11", "next",   "particles", "play"};
  EXPECT_EQ(stepsOf(h, "scene7"), steps);
  const std::vector<std::string> log{"r1  drag", "r2  drag", "r3  drag", "r4  drag", "r5 drag"};
  EXPECT_EQ(h.logTexts(), log);
  EXPECT_TRUE(h.errors().empty());

  EXPECT_NEAR(h.stepTime("step1"), loadedAt, kTol);
  // Bring moves take 1 s; the pans go at 3 units a second from x -4.75 to 2,
  // then to 4.75.
  const Gap gaps[] = {
      {"step1", "step2", 1},  {"step3", "step4", 1},         {"step5", "step55", 6.75 / 3},
      {"step55", "step6", 1}, {"step7", "step77", 2.75 / 3}, {"step77", "step8", 1},
      {"step9", "step10", 1}, {"step11", "next", 0},         {"next", "particles", 0},
  };
  expectGaps(h, gaps, kTol);

  const std::vector<std::string> praise = praiseCues(h, {"click"});
  const std::vector<std::string> wantPraise{"prtt",  "tasksound", "prtt2", "tasksound", "prtt3",     "tasksound",
                                            "prtt4", "tasksound", "prtt5", "tasksound", "goodsound", "center"};
  EXPECT_EQ(praise, wantPraise);
  const GameManager& gm = GameManager::instance(h.engine());
  EXPECT_FALSE(gm.p1 || gm.p2 || gm.p3 || gm.p4 || gm.p5);
}

// The assets agree with the drop table: each outline shows its block's
// picture, starts hidden and lies under the point its arrow bobs down to.
TEST_F(Scene7, OutlinesLieUnderTheirArrows) {
  // The arrow's tip reaches 0.62 below its centre at the bottom of its bob.
  expectOutlinesUnderArrows(h, kS7Drag1Rows, 0.62f);
}

// Exactly 0.4 from the outline on one axis is outside the strict box; a
// little nearer it is placed.
TEST_F(Scene7, ReachOfExactlyPointFourIsNoPlacement) {
  // Each side is approached along its own axis, through `via`, so the block
  // never crosses the box on its way.
  const struct {
    const char* name;
    Vec3 dir, via;
  } sides[] = {
      {"right", {1, 0, 0}, {-5.27f, -2.25f, 0}},
      {"left", {-1, 0, 0}, {-8.27f, -2.25f, 0}},
      {"above", {0, 1, 0}, {-8.77f, 0.75f, 0}},
      {"below", {0, -1, 0}, {-6.77f, -2.25f, 0}},
  };
  for (auto& side : sides) {
    SCOPED_TRACE(side.name);
    Harness run;
    Finger f{run};
    ASSERT_TRUE(run.engine().loadScene(7));
    ASSERT_TRUE(run.untilStep("step2", 5));
    ASSERT_NO_FATAL_FAILURE(expectReachIsNoPlacement(
        run, f,
        {.piece = "r1", .step = "step3", .flag = 1, .target = run.pos("r1a"), .dir = side.dir, .via = side.via}));
  }
}

// Let go away from its outline, a block is back on its spot at once and
// pulses at 1.1 s a swing; it can then be picked up and laid as before.
TEST_F(Scene7, ReleaseElsewhereJumpsBackAndPulsesSlower) {
  waitFor("step2");
  const Vec3 spot = h.pos("r1");
  const int restOrder = h.obj("r1")->sprite->order;
  finger.press("r1");
  finger.moveTo({-9.5f, 1.5f, 0}, 20);  // up and away, clear of every outline
  EXPECT_EQ(h.obj("r1")->sprite->order, 200);
  EXPECT_FLOAT_EQ(alpha(h, "r1a"), 0.3f);
  EXPECT_EQ(alpha(h, "Arrow"), 1);
  expectArrowBobbing(h, {-6.77f, 0.4042f});
  const float scaleAtPress = h.obj("r1")->scale.x;

  finger.release();
  expectBackOn(h, "r1", {spot.x, spot.y});
  EXPECT_EQ(alpha(h, "r1a"), 0);
  EXPECT_EQ(alpha(h, "Arrow"), 0);
  EXPECT_EQ(h.obj("r1")->sprite->order, restOrder);
  EXPECT_FALSE(h.ran("step3"));

  // Out to 1.1 at 1.1 s, back to where the press left it at 2.2 s.
  expectSlowPulse(h, "r1", scaleAtPress);

  lay("r1");
  EXPECT_TRUE(h.ran("step3"));
}

// A block on its way in has no drag yet: pressing it neither stops it nor
// shows its outline.
TEST_F(Scene7, ArrivingBlockIgnoresTheFinger) {
  waitFor("step2");
  lay("r1");
  ASSERT_TRUE(h.ran("step3"));
  h.seconds(0.3);
  finger.press("r2");
  finger.moveTo({-6, 2, 0}, 10);
  EXPECT_EQ(alpha(h, "r2a"), 0);
  EXPECT_EQ(alpha(h, "Arrow"), 0);
  EXPECT_LT(h.pos("r2").y, -1.7f);
  finger.release();
  waitFor("step4");
  EXPECT_NEAR(h.pos("r2").x, -8.77f, 1e-4);
  EXPECT_NEAR(h.stepTime("step4") - h.stepTime("step3"), 1, kTol);
}

}  // namespace
}  // namespace bah::test
