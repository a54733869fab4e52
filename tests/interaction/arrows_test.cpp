/*
 * Checks the hint arrows that drag pieces show: where an arrow is put, that its bob goes 0.2 units
 * the right way, and that showing it again replaces the running bob. The arrow moves to its place
 * at once, while the tween behind the bob is added in the next frame, so the first test looks both
 * before and after that frame.
 */
#include "interaction/arrows.hpp"

#include <gtest/gtest.h>

#include "interaction/drag.hpp"
#include "interaction/interaction_fixture.hpp"

namespace bah::test {
namespace {

constexpr float kTol = 1e-3f;
constexpr int kLegFrames = 30;  // 0.5 s

TEST(HintArrows, SecondDownArrowStopsTheOldBobAndLeavesOneAboutTheNewPoint) {
  InteractionScene s(kZone);
  auto* drag = static_cast<DragPiece*>(s.add("s3_Drag1", "tall1"));
  s.h.frames(1);
  drag->downArrow(1, 2);
  s.h.frames(10);
  ASSERT_LT(s.h.pos("Arrow").y, 2.0f) << "bobbing about the first point";

  drag->downArrow(3, 1);
  EXPECT_EQ(s.h.pos("Arrow"), (Vec3{3, 1, 0}));
  EXPECT_EQ(s.h.engine().tweens().countOn(s.h.find("Arrow")), 0u);
  EXPECT_EQ(s.alpha("Arrow"), 1.0f);
  s.h.frames(1);
  EXPECT_EQ(s.count("Arrow", "DownArrowEffect"), 1);
  EXPECT_EQ(s.h.obj("Arrow")->components.size(), 1u);
  EXPECT_EQ(s.h.engine().tweens().countOn(s.h.find("Arrow")), 1u);
  // The frame already run was the first of the leg, so 29 more bring the arrow to its low end, 1 -
  // 0.2 = 0.8.
  s.h.frames(kLegFrames - 1);
  const Vec3 low = s.h.pos("Arrow");
  EXPECT_NEAR(low.x, 3, kTol);
  EXPECT_NEAR(low.y, 0.8f, kTol);
}

TEST(HintArrows, BobsGoTwoTenthsTheirWay) {
  struct BobCase {
    const char* object;
    Vec2 way;
  } const cases[] = {
      {"bobDown", {0, -0.2f}},  {"bobLeft", {0.2f, 0}},    {"bobUp", {0, 0.2f}},
      {"bobRight", {-0.2f, 0}}, {"Arrowright", {0.2f, 0}},  // the right arrow bobs like the left one
  };
  InteractionScene s(kEffects, false);
  auto* drag = static_cast<OutlineDrag*>(s.add("s7_Drag1", "holder"));
  drag->rightArrow(2, -3);
  EXPECT_EQ(s.count("Arrowright", "LeftArrowEffect"), 1);
  // Read after the call to rightArrow and before any frame, so these are the points the bobs start
  // from.
  std::vector<Vec3> start;
  for (const BobCase& c : cases) start.push_back(s.h.pos(c.object));
  s.h.frames(kLegFrames);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].object);
    const Vec3 p = s.h.pos(cases[i].object);
    EXPECT_NEAR(p.x, start[i].x + cases[i].way.x, kTol);
    EXPECT_NEAR(p.y, start[i].y + cases[i].way.y, kTol);
    EXPECT_EQ(s.h.engine().tweens().countOn(s.h.find(cases[i].object)), 1u);
  }
}

}  // namespace
}  // namespace bah::test
