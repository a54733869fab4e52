#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.hpp"
#include "common/scene_checks.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;  // seconds

constexpr Vec3 kMouth{0.2864f, -0.3543f, 0};      // a tall piece's snap, inside its zone
constexpr Vec3 kInMachine{3.2302f, -0.3772f, 0};  // where a tall piece is cut
constexpr float kStackX = 2.38f;

// One feed, cut and stack cycle: its pieces, its steps in order and the
// height at which the cut piece lies on the stack.
struct Cycle {
  const char* tall;
  const char* cut;
  const char* feed;  // run by the tall piece's drop
  const char* cutStep;
  const char* cutReady;
  const char* stacked;  // run by the cut piece's drop
  float stackY;
};
constexpr Cycle kCycles[] = {
    {"tall1", "cut1", "step7", "step8", "step9", "step10", -2.715f},
    {"tall2", "cut2", "step12", "step13", "step14", "step15", -2.5833f},
    {"tall3", "cut3", "step17", "step18", "step19", "step20", -2.449f},
    {"tall4", "cut4", "step22", "step23", "step24", "step25", -2.298f},
};

struct Scene3 : SceneTest<3> {
  void waitFor(const char* step) {
    ASSERT_TRUE(h.until([&] { return h.ran(step); }, 30)) << step;
  }
};

TEST_F(Scene3, PlaythroughCutsAndStacksFourPiecesAndLoadsScene4) {
  waitFor("step6");
  EXPECT_NEAR(h.stepTime("step2") - loadedAt, kFrame + 3, kTol);    // issued by the start, in the first frame
  EXPECT_NEAR(h.stepTime("step3") - h.stepTime("step2"), 2, kTol);  // 1 s delay, 1 s turn
  EXPECT_NEAR(h.stepTime("step4") - h.stepTime("step3"), 1, kTol);
  EXPECT_NEAR(h.stepTime("step55") - h.stepTime("step4"), 0.5, kTol);
  EXPECT_NEAR(h.stepTime("step5") - h.stepTime("step55"), 0.3, kTol);
  EXPECT_NEAR(h.stepTime("step6"), h.stepTime("step5"), 1e-9);
  EXPECT_NEAR(h.obj("jf")->rotation.z, 0, 1e-4);
  expectAt(h, "truck", {-10.34f, 0.08814f, 0});
  // Down on the ground, level, each on its own.
  expectAt(h, "tall1", {-1.49f, -2.449f, 0});
  for (const Cycle& c : kCycles) {
    EXPECT_FALSE(h.obj(c.tall)->parent.valid()) << c.tall;
    EXPECT_NEAR(h.world().worldTransform(h.find(c.tall)).rotationZ, 0, 1e-4) << c.tall;
  }

  for (const Cycle& c : kCycles) {
    SCOPED_TRACE(c.tall);
    EXPECT_TRUE(pulsing(h, c.tall));
    carry(c.tall, kMouth);
    const double fed = h.stepTime(c.feed);
    ASSERT_GE(fed, 0) << "the tall piece was not dropped";
    waitFor(c.cutReady);
    EXPECT_NEAR(h.stepTime(c.cutStep) - fed, 3, kTol);
    EXPECT_NEAR(h.stepTime(c.cutReady), h.stepTime(c.cutStep), 1e-9);
    expectAt(h, c.tall, kInMachine);
    EXPECT_EQ(alpha(h, c.tall), 0);
    EXPECT_EQ(alpha(h, c.cut), 1);
    EXPECT_TRUE(pulsing(h, c.cut));

    carry(c.cut, {kStackX, c.stackY, 0});
    ASSERT_TRUE(h.ran(c.stacked)) << "the cut piece was not dropped";
    h.seconds(0.2);
    expectAt(h, c.cut, {kStackX, c.stackY, 0});
    EXPECT_EQ(h.obj(c.cut)->scale, (Vec3{1, 1, 1})) << "settled to its size";
  }

  h.seconds(1.1);
  expectAt(h, "next", {3.9f, -1.22f, 0});
  finger.tap("next");
  ASSERT_TRUE(h.untilScene(4, 1));

  const std::vector<std::string> steps{
      "step1",  "step2",  "step3",  "step4",  "step55", "step5",  "step6",  "step7",     "step8",  "step9",
      "step10", "step11", "step12", "step13", "step14", "step15", "step16", "step17",    "step18", "step19",
      "step20", "step21", "step22", "step23", "step24", "step25", "next",   "particles", "play"};
  EXPECT_EQ(stepsOf(h, "scene3"), steps);
  const std::vector<std::string> log{"tall 1 drag", "tall 1 debug", "cut 1 drag", "cut 1 debug",
                                     "tall 2 drag", "tall 2 debug", "cut 2 drag", "cut 2 debug",
                                     "tall 3 drag", "tall 3 debug", "cut 3 drag", "cut 3 debug",
                                     "tall 4 drag", "tall 4 debug", "cut 4 drag", "cut 4 debug"};
  EXPECT_EQ(h.logTexts(), log);
  EXPECT_TRUE(h.errors().empty());
  const Cue cues[] = {
      {"sound", "trucksound", "play", 2}, {"sound", "trucksound", "stop", 2}, {"sound", "buffsound", "play", 4},
      {"sound", "buffsound", "stop", 4},  {"sound", "tasksound", "play", 4},  {"sound", "nicesound", "play", 1},
      {"particles", "pp1", "start", 4},   {"particles", "prtt1", "start", 4}, {"particles", "center", "start", 1},
  };
  for (const Cue& c : cues) EXPECT_EQ(countOf(h, c), c.times) << c.event << " " << c.object << " " << c.action;
}

TEST_F(Scene3, PiecesReleasedOutsideTheirZoneGoBackToRestAndPulseAgain) {
  struct Case {
    const char* piece;
    Vec3 outside;  // reached without crossing the zone
    Vec3 arrowAt;  // where the down arrow points while it is held
    const char* dropStep;
    Vec3 inside;
  };
  const Case cases[] = {
      {"tall1", {-3, 2, 0}, {1, 0.586f, 0}, "step7", kMouth},
      {"cut1", {6, -2.5f, 0}, {2.5f, -1.1665f, 0}, "step10", {kStackX, -2.715f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    if (std::string_view(c.piece) == "tall1") waitFor("step6");
    else waitFor("step9");
    h.frames(2);
    const Vec3 rest = h.pos(c.piece);
    const int restOrder = h.obj(c.piece)->sprite->order;
    finger.press(c.piece);
    EXPECT_EQ(h.obj(c.piece)->sprite->order, 200);
    EXPECT_EQ(alpha(h, "Arrow"), 1);
    expectAt(h, "Arrow", c.arrowAt);
    const Vec3 held = h.obj(c.piece)->scale;
    finger.moveTo(c.outside, 20);
    EXPECT_EQ(h.obj(c.piece)->scale, held) << "the pulse waits while it is held";
    finger.release();

    EXPECT_EQ(h.pos(c.piece), rest);
    EXPECT_EQ(h.obj(c.piece)->sprite->order, restOrder);
    EXPECT_EQ(alpha(h, "Arrow"), 0);
    EXPECT_FALSE(h.ran(c.dropStep));
    h.frames(3);
    EXPECT_NE(h.obj(c.piece)->scale, held) << "the pulse goes on";

    carry(c.piece, c.inside);
    EXPECT_TRUE(h.ran(c.dropStep)) << "the next try is accepted";
  }
}

TEST_F(Scene3, TallPieceExactlyOnABoundOfTheMachineIsNotAccepted) {
  struct Bound {
    Vec3 at;
    int axis;  // the one on the bound; the other is inside
  };
  // The machine's mouth: -1 < x < 3.37, -1.75 < y < 1.29. From this rest
  // position no finger path lands exactly on y -1.75.
  const Bound bounds[] = {{{3.37f, 0, 0}, 0}, {{-1, 0, 0}, 0}, {{1, 1.29f, 0}, 1}};
  waitFor("step6");
  h.frames(2);
  const Vec3 rest = h.pos("tall1");
  for (const Bound& b : bounds) {
    SCOPED_TRACE(::testing::Message() << "(" << b.at.x << ", " << b.at.y << ")");
    ASSERT_NO_FATAL_FAILURE(expectBoundIsNoDrop(
        h, finger,
        {.piece = "tall1", .step = "step7", .flag = 1, .from = rest, .bound = b.at, .axis = b.axis, .back = rest}));
  }
  EXPECT_EQ(h.logTexts(), std::vector<std::string>{"tall 1 drag"});
}

TEST_F(Scene3, PiecesIgnoreTheFingerBeforeTheirDragStep) {
  waitFor("step6");
  carry("tall1", kMouth);
  ASSERT_TRUE(h.ran("step7"));
  // While "tall1" goes through the machine: the next tall piece, and the cut
  // piece that is not out yet.
  struct Case {
    const char* piece;
    Vec3 inside;  // inside the zone the piece will have
    const char* dropStep;
  };
  const Case early[] = {{"tall2", kMouth, "step12"}, {"cut1", {kStackX, -2.715f, 0}, "step10"}};
  for (const Case& c : early) {
    SCOPED_TRACE(c.piece);
    const Vec3 before = h.pos(c.piece);
    finger.press(c.piece);
    finger.moveTo(c.inside, 10);
    EXPECT_EQ(h.pos(c.piece), before) << "left where it is";
    finger.release();
    EXPECT_FALSE(h.ran(c.dropStep));
  }
  EXPECT_FALSE(h.ran("step8"));
  EXPECT_EQ(alpha(h, "cut1"), 0);

  waitFor("step9");
  carry("cut1", {kStackX, -2.715f, 0});
  EXPECT_TRUE(h.ran("step10"));
  ASSERT_TRUE(h.ran("step11"));
  carry("tall2", kMouth);
  EXPECT_TRUE(h.ran("step12"));
}

}  // namespace
}  // namespace bah::test
