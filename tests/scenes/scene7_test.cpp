#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.hpp"
#include "interaction/drag.hpp"
#include "shell/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;

// The blocks in the order they are laid: the step that makes each draggable,
// the step its placement runs and where it waits.
struct Block {
  const char* piece;
  const char* attach;
  const char* placed;
  Vec2 pickup;
};
constexpr Block kBlocks[] = {
    {"r1", "step2", "step3", {-8.77f, -1.74f}},  {"r2", "step4", "step5", {-8.77f, -1.74f}},
    {"r3", "step6", "step7", {-2.02f, -1.74f}},  {"r4", "step8", "step9", {8.77f, -1.74f}},
    {"r5", "step10", "step11", {8.77f, -1.74f}},
};

std::string outlineOf(std::string_view piece) { return std::string(piece) + "a"; }
float alpha(Harness& h, std::string_view name) { return h.obj(name)->sprite->color.a; }

std::vector<std::string> stepsOf(const Harness& h, std::string_view script) {
  std::vector<std::string> out;
  for (auto& s : h.steps())
    if (s.script == script) out.push_back(s.step);
  return out;
}

// Scene 7 loaded and its first block waiting to be dragged.
struct Scene7 : ::testing::Test {
  Harness h;
  Finger finger{h};
  double loadedAt = 0;
  void SetUp() override {
    ASSERT_TRUE(h.engine().loadScene(7));
    loadedAt = h.engine().gameTime();
  }
  void waitFor(const char* step) { ASSERT_TRUE(h.untilStep(step, 30)) << step; }
  // Picks the block up and carries it straight onto its outline.
  void lay(std::string_view piece) {
    finger.press(piece);
    finger.moveTo(h.pos(outlineOf(piece)), 20);
    finger.release();
  }
};

TEST_F(Scene7, PlaythroughLaysFiveBlocksPansTwiceAndLoadsScene8) {
  for (const Block& b : kBlocks) {
    waitFor(b.attach);
    EXPECT_NEAR(h.pos(b.piece).x, b.pickup.x, 1e-4) << b.piece;
    EXPECT_NEAR(h.pos(b.piece).y, b.pickup.y, 1e-4) << b.piece;
    lay(b.piece);
    // Placed during the drag; the release after it leaves the swap alone.
    EXPECT_TRUE(h.ran(b.placed)) << b.piece;
    EXPECT_EQ(alpha(h, b.piece), 0) << b.piece;
    EXPECT_EQ(alpha(h, outlineOf(b.piece)), 1) << b.piece;
    EXPECT_EQ(h.obj(b.piece)->sprite->order, 0) << b.piece;
    EXPECT_EQ(alpha(h, "Arrow"), 0) << b.piece;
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
  const struct {
    const char* from;
    const char* to;
    double seconds;
  } gaps[] = {
      {"step1", "step2", 1},  {"step3", "step4", 1},         {"step5", "step55", 6.75 / 3},
      {"step55", "step6", 1}, {"step7", "step77", 2.75 / 3}, {"step77", "step8", 1},
      {"step9", "step10", 1}, {"step11", "next", 0},         {"next", "particles", 0},
  };
  for (auto& g : gaps) EXPECT_NEAR(h.stepTime(g.to) - h.stepTime(g.from), g.seconds, kTol) << g.from << " -> " << g.to;

  std::vector<std::string> praise;
  for (auto& e : h.engine().trace().events())
    if ((e.event == "particles" && e.str("action") == "start") ||
        (e.event == "sound" && e.str("action") == "play" && e.str("object") != "click"))
      praise.push_back(e.str("object"));
  const std::vector<std::string> wantPraise{"prtt",  "tasksound", "prtt2", "tasksound", "prtt3",     "tasksound",
                                            "prtt4", "tasksound", "prtt5", "tasksound", "goodsound", "center"};
  EXPECT_EQ(praise, wantPraise);
  const GameManager& gm = GameManager::instance(h.engine());
  EXPECT_FALSE(gm.p1 || gm.p2 || gm.p3 || gm.p4 || gm.p5);
}

// The assets agree with the drop table: each outline shows its block's
// picture, starts hidden and lies under the point its arrow bobs down to.
TEST_F(Scene7, OutlinesLieUnderTheirArrows) {
  for (const DropRow& row : kS7Drag1Rows) {
    const std::string outline = outlineOf(row.piece);
    const Object* o = h.obj(outline);
    ASSERT_NE(o, nullptr) << outline;
    EXPECT_EQ(o->sprite->picture, h.obj(row.piece)->sprite->picture) << outline;
    EXPECT_EQ(o->sprite->color.a, 0) << outline;
    EXPECT_FLOAT_EQ(h.pos(outline).x, row.arrowAt.x) << outline;
    // The arrow's tip reaches 0.62 below its centre at the bottom of its bob.
    const float top = h.pos(outline).y + o->sprite->size.y / 2;
    EXPECT_LT(top, row.arrowAt.y - 0.62f) << outline;
    EXPECT_GT(top, row.arrowAt.y - 1.0f) << outline;
  }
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
    const Vec3 target = run.pos("r1a");
    f.press("r1");
    f.moveTo(side.via, 10);
    f.moveTo(target + side.dir * 1.5f, 10);
    f.moveTo(target + side.dir * OutlineDrag::kReach, 10);
    f.hold(3);
    // On the bound to the last bit, as the overlap test computes it.
    ASSERT_EQ(run.pos("r1").x, target.x + side.dir.x * OutlineDrag::kReach);
    ASSERT_EQ(run.pos("r1").y, target.y + side.dir.y * OutlineDrag::kReach);
    EXPECT_FALSE(run.ran("step3"));
    EXPECT_TRUE(GameManager::instance(run.engine()).p1);
    EXPECT_FLOAT_EQ(run.obj("r1a")->sprite->color.a, 0.3f);
    f.moveTo(target + side.dir * (OutlineDrag::kReach - 0.01f), 1);
    EXPECT_TRUE(run.ran("step3"));
    EXPECT_FALSE(GameManager::instance(run.engine()).p1);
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
  EXPECT_NEAR(h.pos("Arrow").x, -6.77f, 1e-4);
  EXPECT_GE(h.pos("Arrow").y, 0.4042f - 0.2f - 1e-4);
  EXPECT_LE(h.pos("Arrow").y, 0.4042f + 1e-4);
  const float scaleAtPress = h.obj("r1")->scale.x;

  finger.release();
  EXPECT_EQ(h.pos("r1").x, spot.x);
  EXPECT_EQ(h.pos("r1").y, spot.y);
  EXPECT_FALSE(h.engine().tweens().anyRunningOn(h.find("r1"), TweenKind::move));
  EXPECT_EQ(alpha(h, "r1a"), 0);
  EXPECT_EQ(alpha(h, "Arrow"), 0);
  EXPECT_EQ(h.obj("r1")->sprite->order, restOrder);
  EXPECT_FALSE(h.ran("step3"));

  // Out to 1.1 at 1.1 s, back to where the press left it at 2.2 s (a 0.5 s
  // pulse would be a fifth into a swing at both moments).
  h.seconds(1.1 - kFrame);
  EXPECT_NEAR(h.obj("r1")->scale.x, 1.1f, 0.003f);
  h.seconds(1.1);
  EXPECT_NEAR(h.obj("r1")->scale.x, scaleAtPress, 0.003f);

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
