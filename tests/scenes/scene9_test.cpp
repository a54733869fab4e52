#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.hpp"
#include "interaction/drag.hpp"
#include "shell/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;
constexpr Vec2 kGrassSpot{0.0612f, 0.8745f};
constexpr Vec2 kWallSpot{1.66f, -1.967f};

std::string outlineOf(std::string_view piece) { return std::string(piece) + "a"; }
float alpha(Harness& h, std::string_view name) { return h.obj(name)->sprite->color.a; }

std::vector<std::string> stepsOf(const Harness& h, std::string_view script) {
  std::vector<std::string> out;
  for (auto& s : h.steps())
    if (s.script == script) out.push_back(s.step);
  return out;
}

struct Scene9 : ::testing::Test {
  Harness h;
  Finger finger{h};
  double loadedAt = 0;
  void SetUp() override {
    ASSERT_TRUE(h.engine().loadScene(9));
    loadedAt = h.engine().gameTime();
  }
  void waitFor(const char* step) { ASSERT_TRUE(h.untilStep(step, 10)) << step; }
  void lay(std::string_view piece) {
    finger.press(piece);
    finger.moveTo(h.pos(outlineOf(piece)), 20);
    finger.release();
  }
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
  const struct {
    const char* from;
    const char* to;
    double seconds;
  } gaps[] = {{"step1", "step2", 1}, {"step3", "step4", 1}, {"step5", "next", 0}, {"next", "particles", 0}};
  for (auto& g : gaps) EXPECT_NEAR(h.stepTime(g.to) - h.stepTime(g.from), g.seconds, kTol) << g.from << " -> " << g.to;

  // Each placement bursts at its outline; the end adds the praise and four
  // bursts.
  std::vector<std::string> cues;
  for (auto& e : h.engine().trace().events())
    if ((e.event == "particles" && e.str("action") == "start") ||
        (e.event == "sound" && e.str("action") == "play" && e.str("object") != "click"))
      cues.push_back(e.str("object"));
  const std::vector<std::string> wantCues{"prtt5", "tasksound", "prtt6", "tasksound", "wellsound",
                                          "pr1",   "pr2",       "pr3",   "pr4"};
  EXPECT_EQ(cues, wantCues);
  const GameManager& gm = GameManager::instance(h.engine());
  EXPECT_FALSE(gm.p1 || gm.p2);
}

// The assets agree with the drop table: each outline shows its piece's
// picture, starts hidden, is centred under its arrow and lies below its tip.
TEST_F(Scene9, OutlinesLieUnderTheirArrows) {
  for (const DropRow& row : kS9Drag1Rows) {
    const std::string outline = outlineOf(row.piece);
    const Object* o = h.obj(outline);
    ASSERT_NE(o, nullptr) << outline;
    EXPECT_EQ(o->sprite->picture, h.obj(row.piece)->sprite->picture) << outline;
    EXPECT_EQ(o->sprite->color.a, 0) << outline;
    EXPECT_FLOAT_EQ(h.pos(outline).x, row.arrowAt.x) << outline;
    const float top = h.pos(outline).y + o->sprite->size.y / 2;
    EXPECT_LT(top, row.arrowAt.y - 0.5f) << outline;
    EXPECT_GT(top, row.arrowAt.y - 1.0f) << outline;
  }
}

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
    f.press("wall");
    // Round the outline's side, never through its box.
    f.moveTo({side.dir * 1.9f, kWallSpot.y, 0}, 10);
    f.moveTo({target.x + side.dir * 1.5f, target.y, 0}, 10);
    f.moveTo({target.x + side.dir * OutlineDrag::kReach, target.y, 0}, 10);
    f.hold(3);
    ASSERT_EQ(run.pos("wall").x, target.x + side.dir * OutlineDrag::kReach);
    ASSERT_NEAR(run.pos("wall").y, target.y, 1e-5);
    EXPECT_FALSE(run.ran("step5"));
    EXPECT_TRUE(GameManager::instance(run.engine()).p2);
    EXPECT_FLOAT_EQ(run.obj("walla")->sprite->color.a, 0.3f);
    f.moveTo({target.x + side.dir * (OutlineDrag::kReach - 0.01f), target.y, 0}, 1);
    EXPECT_TRUE(run.ran("step5"));
    EXPECT_FALSE(GameManager::instance(run.engine()).p2);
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
  EXPECT_EQ(h.pos("wall").x, spot.x);
  EXPECT_EQ(h.pos("wall").y, spot.y);
  EXPECT_FALSE(h.engine().tweens().anyRunningOn(h.find("wall"), TweenKind::move));
  EXPECT_EQ(alpha(h, "walla"), 0);
  EXPECT_EQ(alpha(h, "Arrow"), 0);
  h.seconds(1.1 - kFrame);
  EXPECT_NEAR(h.obj("wall")->scale.x, 1.1f, 0.003f);
  h.seconds(1.1);
  EXPECT_NEAR(h.obj("wall")->scale.x, scaleAtPress, 0.003f);
  EXPECT_FALSE(h.ran("step5"));

  lay("wall");
  EXPECT_TRUE(h.ran("step5"));
}

}  // namespace
}  // namespace bah::test
