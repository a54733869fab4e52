// How things move where no step time tells: a shake's delay, the angle a
// tree topples to, the curves of the hint arrow's bob and of the "next"
// button. Each reads the transforms recorded frame by frame.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "common/harness.hpp"
#include "common/scene_checks.hpp"
#include "common/transform_record.hpp"

namespace bah::test {
namespace {

constexpr float kPosTol = 1e-4f;  // world units

void waitFor(Harness& h, const char* step, double limit = 30) {
  ASSERT_TRUE(h.until([&] { return h.ran(step); }, limit)) << step;
}

// --- shakes

struct ShakeCase {
  const char* name;
  int scene;
  const char* ready;  // the piece becomes draggable
  const char* piece;
  Vec3 drop;           // inside its zone
  const char* shakes;  // run by the drop; issues the shake
  double delay, time;
};
void PrintTo(const ShakeCase& c, std::ostream* os) { *os << c.name; }

class ShakeTest : public ::testing::TestWithParam<ShakeCase> {};

// The machine keeps still for the delay, jitters until the delay and the
// time have passed, and is then back exactly where it was.
TEST_P(ShakeTest, StartsAfterItsDelayAndEndsWhereItBegan) {
  const ShakeCase c = GetParam();
  Harness h;
  Finger finger(h);
  ASSERT_TRUE(h.engine().loadScene(c.scene));
  waitFor(h, c.ready);
  TransformRecord rec(h.engine(), {"machine"});
  carry(finger, c.piece, c.drop);
  const double issued = h.stepTime(c.shakes);
  ASSERT_GE(issued, 0) << "not dropped";
  // Looked at until just past its end: in scene 1 the machine backs off soon after.
  const double end = issued + c.delay + c.time + 2 * kFrame;
  ASSERT_TRUE(h.until([&] { return h.engine().gameTime() >= end; }, 10));

  const std::size_t at = rec.frameAt(issued), past = rec.frameAt(end);
  const Vec3 rest = rec.pose("machine", at).position;
  auto off = [&](const Pose& p) { return !(p.position == rest); };
  const auto first = rec.firstWhere("machine", at, off);
  ASSERT_TRUE(first) << "never shook";
  const double start = rec.time(*first) - issued;
  EXPECT_GE(start, c.delay - 1e-6) << "shook before its delay";
  EXPECT_LE(start, c.delay + kFrame + 1e-6) << "waited longer than its delay";

  std::size_t last = *first;
  for (std::size_t i = *first; i <= past; ++i)
    if (off(rec.pose("machine", i))) last = i;
  EXPECT_GT(rec.time(last) - issued, c.delay + c.time - 0.25) << "stopped early";
  EXPECT_LT(rec.time(last) - issued, c.delay + c.time) << "still shaking after its time";
  EXPECT_EQ(rec.pose("machine", past).position, rest);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ShakeTest,
    ::testing::Values(
        ShakeCase{"DiggerAtTheFirstTree", 1, "step2", "machine", {-3.2811f, 0.7706f, 0}, "step3", 0.5, 2.3},
        ShakeCase{"MachineCuttingTheFirstPiece", 3, "step6", "tall1", {0.2864f, -0.3543f, 0}, "step7", 0.5, 3.5}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the trees of scene 1

struct TreePass {
  const char* ready;  // the machine becomes draggable
  Vec3 dig;           // the machine's drop, inside the tree's zone
  const char* fall;   // issues the topple
  const char* slide;  // the topple's completion
  const char* tree;   // the dug-up tree that topples
  const char* logReady;
  const char* log;
  Vec3 onTruck;  // the log's drop
};
constexpr TreePass kTrees[] = {
    {"step2", {-3.2811f, 0.7706f, 0}, "step5", "step6", "tall1", "step8", "tz1", {-1.017f, -1.5924f, 0}},
    {"step9", {-1.06f, 0.87f, 0}, "step12", "step13", "tall2", "step15", "tz2", {-1.84f, -1.57f, 0}},
    {"step16", {1.62f, 0.74f, 0}, "step19", "step20", "tall3", "step22", "tz3", {-1.284f, -1.2991f, 0}},
};
constexpr float kToppled = -55;  // degrees about z
constexpr double kToppleDelay = 1, kToppleTime = 1;

// Each tree waits a second upright, leans over at an even pace for a second
// and lies at exactly its angle when it starts to slide.
TEST(TreeTopple, EachTreeWaitsThenTurnsEvenlyToItsAngle) {
  Harness h;
  Finger finger(h);
  ASSERT_TRUE(h.engine().loadScene(1));
  TransformRecord rec(h.engine(), {"tall1", "tall2", "tall3"});
  for (const TreePass& p : kTrees) {
    SCOPED_TRACE(p.tree);
    waitFor(h, p.ready);
    carry(finger, "machine", p.dig);
    waitFor(h, p.logReady);
    const double issued = h.stepTime(p.fall);
    const double slid = h.stepTime(p.slide);
    ASSERT_GE(issued, 0);
    ASSERT_GE(slid, 0);

    const std::size_t from = rec.frameAt(issued), to = rec.frameAt(slid);
    const float upright = rec.pose(p.tree, from).rotation.z;
    for (std::size_t i = from; i < to; ++i) {
      const double elapsed = rec.time(i) - issued - kToppleDelay;
      const float want = upright + (kToppled - upright) * tweenFraction(elapsed, kToppleTime, Ease::linear);
      ASSERT_NEAR(rec.pose(p.tree, i).rotation.z, want, 1e-3f) << "at " << rec.time(i) - issued << " s";
    }
    EXPECT_EQ(rec.pose(p.tree, to).rotation.z, kToppled) << "when the slide starts";
    EXPECT_EQ(rec.pose(p.tree, rec.frames() - 1).rotation.z, kToppled) << "lying when it turns into the log";
    carry(finger, p.log, p.onTruck);
  }
}

// --- the hint arrow's bob

struct BobCase {
  const char* name;
  int scene;
  const char* ready;
  const char* piece;
  const char* arrow;
  Vec2 way;  // the direction it bobs
};
void PrintTo(const BobCase& c, std::ostream* os) { *os << c.name; }

class ArrowBobTest : public ::testing::TestWithParam<BobCase> {};

constexpr float kBobReach = 0.2f;  // world units
constexpr float kBobLeg = 0.5f;    // seconds each way

// Held, the piece shows its arrow at the place to go; the arrow eases out
// along a sine 0.2 away and back, again and again.
TEST_P(ArrowBobTest, FollowsASineEaseOutAndBack) {
  const BobCase c = GetParam();
  Harness h;
  Finger finger(h);
  ASSERT_TRUE(h.engine().loadScene(c.scene));
  waitFor(h, c.ready);
  TransformRecord rec(h.engine(), {c.arrow});
  finger.press(c.piece);
  finger.hold(1);  // the arrow's bob starts in the frame after the press
  const std::size_t started = rec.frames() - 1;
  const Vec3 place = rec.pose(c.arrow, started).position;
  ASSERT_EQ(rec.pose(c.arrow, started - 1).position, place) << "placed at the press";
  finger.hold(150);  // two and a half swings
  ASSERT_EQ(rec.pose(c.arrow, started).alpha, 1);
  for (std::size_t i = started; i < rec.frames(); ++i) {
    const double elapsed = rec.time(i) - rec.time(started);
    const float f = tweenFraction(elapsed, kBobLeg, Ease::easeOutSine, Loop::pingPong) * kBobReach;
    const Vec3 p = rec.pose(c.arrow, i).position;
    ASSERT_NEAR(p.x, place.x + c.way.x * f, kPosTol) << "at " << elapsed << " s";
    ASSERT_NEAR(p.y, place.y + c.way.y * f, kPosTol) << "at " << elapsed << " s";
  }
  finger.release();
}

INSTANTIATE_TEST_SUITE_P(Scenes, ArrowBobTest,
                         ::testing::Values(BobCase{"DiggerLeftArrow", 1, "step2", "machine", "Arrowleft", {1, 0}},
                                           BobCase{"TallPieceDownArrow", 3, "step6", "tall1", "Arrow", {0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the "next" button

struct NextCase {
  const char* name;
  int scene;
};
void PrintTo(const NextCase& c, std::ostream* os) { *os << c.name; }

class NextButtonTest : public ::testing::TestWithParam<NextCase> {};

constexpr float kFlyTime = 1;      // bounces into place
constexpr float kPulseLeg = 0.5f;  // then pulses, out and back
constexpr float kPulseScale = 1.1f;

// It flies in with a bounce at the end and pulses with a bounce at the start
// of each swing out (so at the end of each swing back).
TEST_P(NextButtonTest, FliesInBouncingOutAndPulsesBouncingIn) {
  const NextCase c = GetParam();
  Harness h;
  ASSERT_TRUE(h.engine().loadScene(c.scene));
  TransformRecord rec(h.engine(), {"next"});
  waitFor(h, "next");
  const double issued = h.stepTime("next");
  h.seconds(kFlyTime + 0.5);

  const std::size_t from = rec.frameAt(issued);
  const Pose start = rec.pose("next", from);
  const Vec3 goal = rec.pose("next", rec.frames() - 1).position;
  ASSERT_GT((goal - start.position).length(), 1) << "the button must fly in from somewhere";
  for (std::size_t i = from; i < rec.frames(); ++i) {
    const double elapsed = rec.time(i) - issued;
    SCOPED_TRACE(testing::Message() << "at " << elapsed << " s");
    const Pose& p = rec.pose("next", i);
    const float fly = tweenFraction(elapsed, kFlyTime, Ease::easeOutBounce);
    const Vec3 want = start.position + (goal - start.position) * fly;
    ASSERT_NEAR(p.position.x, want.x, kPosTol);
    ASSERT_NEAR(p.position.y, want.y, kPosTol);
    const float pulse = tweenFraction(elapsed, kPulseLeg, Ease::easeInBounce, Loop::pingPong);
    ASSERT_NEAR(p.scale.x, start.scale.x + (kPulseScale - start.scale.x) * pulse, 1e-4f);
    ASSERT_NEAR(p.scale.y, start.scale.y + (kPulseScale - start.scale.y) * pulse, 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, NextButtonTest,
                         ::testing::Values(NextCase{"FirstDrive", 2}, NextCase{"SecondDrive", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bah::test
