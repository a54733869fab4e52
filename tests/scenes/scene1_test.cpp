/*
 * Plays scene 1 through a simulated finger and checks what the scene did by its step names, step
 * times, positions, draw orders, logs and cues. The full playthrough is driven by a table with one
 * row per tree: the machine is dropped to dig, timed steps follow, then the log is dropped on the
 * truck. The other tests stay within the first tree and cover a release outside the zone, a drop
 * exactly on a bound and a press before a piece is draggable. Each drag test waits for the step
 * that enables a piece before expecting a drop to count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/harness.hpp"
#include "common/scene_checks.hpp"

namespace bah::test {
namespace {

// Two frames of slack, since steps are seen to run at frame granularity.
constexpr double kTol = 2 * kFrame;  // seconds

constexpr Vec3 kMachineRest{-3.5f, -1.16f, 0};

// One tree pass: the steps in the order they run, and where the pieces go.
struct Pass {
  const char* ready;  // the machine becomes draggable
  const char* dig;    // run by the machine's drop
  // Times after the machine's drop: `swap` 2 s, `fall` 3 s, `slide` 5 s, `logStep` and `logReady`
  // both 6 s.
  const char* swap;
  const char* fall;
  const char* slide;
  const char* logStep;
  const char* logReady;
  const char* loaded;  // run by the log's drop
  const char* log;
  Vec3 digAt;    // the machine's snap, inside its zone
  Vec3 onTruck;  // the log's snap, inside the truck's zone
  // Equals the rest x while another tree follows; the last pass sends the machine to -9.03
  // instead.
  float backX;   // where the machine goes when the tree falls
};
// Rows are in play order, and the single-piece tests take row 0 as the first tree.
constexpr Pass kPasses[] = {
    {"step2",
     "step3",
     "step4",
     "step5",
     "step6",
     "step7",
     "step8",
     "scale1",
     "tz1",
     {-3.2811f, 0.7706f, 0},
     {-1.017f, -1.5924f, 0},
     -3.5f},
    {"step9",
     "step10",
     "step11",
     "step12",
     "step13",
     "step14",
     "step15",
     "scale2",
     "tz2",
     {-1.06f, 0.87f, 0},
     {-1.84f, -1.57f, 0},
     -3.5f},
    {"step16",
     "step17",
     "step18",
     "step19",
     "step20",
     "step21",
     "step22",
     "scale3",
     "tz3",
     {1.62f, 0.74f, 0},
     {-1.284f, -1.2991f, 0},
     -9.03f},
};

int order(Harness& h, std::string_view name) { return h.obj(name)->sprite->order; }

struct Scene1 : SceneTest<1> {
  void waitFor(const char* step) {
    // On a timeout the fatal assertion leaves only this helper, so the calling test carries on
    // with its next line.
    ASSERT_TRUE(h.until([&] { return h.ran(step); }, 30)) << step;
  }
};

TEST_F(Scene1, PlaythroughDigsThreeTreesLoadsTheLogsAndLoadsScene2) {
  // Both truck moves give a time, but their speeds decide.
  const double arrival = (Vec3{1.91f, -1.35f, 0} - h.pos("truck")).length() / 3;
  // If the distance at 3 units a second took about 3 s, the check on "stop" below would pass
  // whichever of the two the scene obeyed.
  ASSERT_GT(std::abs(arrival - 3), 0.2) << "the scene must tell time and speed apart";
  waitFor("step2");
  EXPECT_NEAR(h.stepTime("stop") - loadedAt, kFrame + arrival, kTol);  // issued by the start, in the first frame
  EXPECT_NEAR(h.stepTime("step1"), h.stepTime("stop"), 1e-9);
  EXPECT_NEAR(h.stepTime("step2") - h.stepTime("step1"), 1, kTol);
  const Vec3 wheel = h.obj("t1")->rotation;
  EXPECT_NE(wheel.z, 0) << "the wheels turned on the way in";
  h.frames(3);
  EXPECT_EQ(h.obj("t1")->rotation, wheel) << "and stopped with the truck";

  for (const Pass& p : kPasses) {
    SCOPED_TRACE(p.dig);
    waitFor(p.ready);
    expectAt(h, "machine", kMachineRest);
    EXPECT_TRUE(pulsing(h, "machine"));
    carry("machine", p.digAt);
    // A step that has not run gives a negative time, so the next check must pass before `drop` can
    // serve as the zero point for this pass.
    const double drop = h.stepTime(p.dig);
    ASSERT_GE(drop, 0) << "the machine was not dropped";
    expectAt(h, "machine", p.digAt);
    EXPECT_EQ(order(h, "an1"), 50);

    waitFor(p.logReady);
    EXPECT_NEAR(h.stepTime(p.swap) - drop, 2, kTol);
    EXPECT_NEAR(h.stepTime(p.fall) - drop, 3, kTol);
    EXPECT_NEAR(h.stepTime(p.slide) - drop, 5, kTol);
    EXPECT_NEAR(h.stepTime(p.logStep) - drop, 6, kTol);
    EXPECT_NEAR(h.stepTime(p.logReady) - drop, 6, kTol);
    EXPECT_NEAR(h.pos("machine").x, p.backX, 1e-4);
    EXPECT_EQ(alpha(h, p.log), 1);
    EXPECT_TRUE(pulsing(h, p.log));

    carry(p.log, p.onTruck);
    ASSERT_TRUE(h.ran(p.loaded)) << p.log << " was not dropped";
    // On the bed, where the snap put it (the last log is already on its way).
    const Vec3 onBed = h.pos(p.log) - h.pos("truck");
    // Measured relative to the truck, so it holds even once the truck moves. With the truck parked
    // at (1.91, -1.35), "tz1" lies at x -1.017 - 1.91 = -2.927 from it.
    EXPECT_NEAR(onBed.x, p.onTruck.x - 1.91f, 1e-4) << p.log;
    EXPECT_NEAR(onBed.y, p.onTruck.y + 1.35f, 1e-4) << p.log;
  }

  waitFor("stop1");
  const double departure = 9.0 / 5;  // from x 1.91 to 10.91
  EXPECT_NEAR(h.stepTime("stop1") - h.stepTime("step23"), departure, kTol);
  for (const Pass& p : kPasses) {
    EXPECT_EQ(h.obj(p.log)->parent, h.find("truck")) << p.log;
    // The truck travels 9 units, so "tz1" ends at x -1.017 + 9 = 7.983.
    expectAt(h, p.log, p.onTruck + Vec3{9, 0, 0});  // carried off by the truck
  }
  h.seconds(1.1);
  expectAt(h, "next", {3.5f, -0.296f, 0});
  finger.tap("next");
  ASSERT_TRUE(h.untilScene(2, 1));

  const std::vector<std::string> steps{
      "stop",   "step1",  "step2",  "step3",  "step4",  "step5",  "step6",  "step7",     "step8",  "scale1", "step9",
      "step10", "step11", "step12", "step13", "step14", "step15", "scale2", "step16",    "step17", "step18", "step19",
      "step20", "step21", "step22", "scale3", "step23", "stop1",  "next",   "particles", "play"};
  // Compares the whole sequence, so a missing, extra or repeated step fails. It also fixes "stop"
  // before "step1", which share one time and can't be ordered by the time checks.
  EXPECT_EQ(stepsOf(h, "scene1"), steps);
  const std::vector<std::string> log{"Machine 1 drag", "machine 1 debug", "tree zameen 1 drag", "tz 1 debug",
                                     "machine 2 drag", "machine 2 debug", "tree zameen 2 drag", "tz 2 debug",
                                     "machine 3 drag", "machine 3 debug", "tree zameen 3 drag", "tz 3 debug"};
  // Texts must match exactly, including the capital in the first entry alone.
  EXPECT_EQ(h.logTexts(), log);
  EXPECT_TRUE(h.errors().empty());
  const Cue cues[] = {
      {"sound", "trucksound", "play", 2}, {"sound", "trucksound", "stop", 2},  {"sound", "buffsound", "play", 3},
      {"sound", "buffsound", "stop", 3},  {"sound", "treesound", "play", 3},   {"sound", "treesound", "stop", 3},
      {"sound", "nicesound", "play", 1},  {"particles", "pp1", "start", 1},    {"particles", "pp2", "start", 1},
      {"particles", "pp3", "start", 1},   {"particles", "center", "start", 1},
  };
  for (const Cue& c : cues) EXPECT_EQ(countOf(h, c), c.times) << c.event << " " << c.object << " " << c.action;
}

TEST_F(Scene1, MachineReleasedOutsideItsZoneGoesBackToRestAndPulsesAgain) {
  waitFor("step2");
  finger.press("machine");
  EXPECT_EQ(order(h, "machine"), 200);
  EXPECT_EQ(order(h, "an1"), 180);
  EXPECT_EQ(alpha(h, "Arrowleft"), 1);
  // Taken after the press, as the pulse has left the scale at some arbitrary point of its swing.
  const Vec3 held = h.obj("machine")->scale;
  finger.moveTo({0, -2.5f, 0}, 20);  // below every zone all the way
  EXPECT_EQ(h.obj("machine")->scale, held) << "the pulse waits while the machine is held";
  finger.release();

  // Exact equality with no frames run in between: the machine jumps back rather than gliding.
  EXPECT_EQ(h.pos("machine"), kMachineRest);
  EXPECT_EQ(order(h, "machine"), 70);
  EXPECT_EQ(order(h, "an1"), 50);
  EXPECT_EQ(alpha(h, "Arrowleft"), 0);
  EXPECT_FALSE(h.ran("step3"));
  // The pulse needs a few frames to move the scale away from its held value.
  h.frames(3);
  EXPECT_NE(h.obj("machine")->scale, held) << "the pulse goes on";

  // Still the machine's turn: the next try digs.
  carry("machine", kPasses[0].digAt);
  EXPECT_TRUE(h.ran("step3"));
}

TEST_F(Scene1, MachineExactlyOnABoundOfItsZoneIsNotAccepted) {
  // The inside coordinate is the middle of the zone, so only the bound can cause the refusal: x
  // -2.86 is halfway between -4.35 and -1.37, y 0.93 halfway between -0.49 and 2.35.
  struct Bound {
    Vec3 at;
    int axis;  // the one on the bound; the other is inside
  };
  // The first dig zone: -4.35 < x < -1.37, -0.49 < y < 2.35.
  const Bound bounds[] = {
      {{-4.35f, 0.93f, 0}, 0}, {{-1.37f, 0.93f, 0}, 0}, {{-2.86f, -0.49f, 0}, 1}, {{-2.86f, 2.35f, 0}, 1}};
  waitFor("step2");
  h.frames(2);
  for (const Bound& b : bounds) {
    SCOPED_TRACE(::testing::Message() << "(" << b.at.x << ", " << b.at.y << ")");
    // A fatal failure in the helper would return only from the helper; this wrapper ends the test
    // too, so later bounds don't start from a misplaced machine.
    ASSERT_NO_FATAL_FAILURE(expectBoundIsNoDrop(h, finger,
                                                {.piece = "machine",
                                                 .step = "step3",
                                                 .flag = 1,
                                                 .from = h.pos("machine"),
                                                 .bound = b.at,
                                                 .axis = b.axis,
                                                 .back = kMachineRest}));
  }
  // Four refused drops leave a single line: the drag text is not repeated per try, and the debug
  // text comes only with an accepted drop.
  EXPECT_EQ(h.logTexts(), std::vector<std::string>{"Machine 1 drag"});
}

TEST_F(Scene1, PiecesIgnoreTheFingerBeforeTheirDragStep) {
  // The machine while it rolls in, before `step2`.
  waitFor("step1");
  // "step2" follows "step1" by 1 s, so 0.4 s in, the machine is still on its way.
  h.seconds(0.4);
  carry("machine", kPasses[0].digAt);
  EXPECT_FALSE(h.ran("step3"));
  EXPECT_TRUE(h.logTexts().empty());
  waitFor("step2");
  // The early attempt must not have disturbed the arrival.
  expectAt(h, "machine", kMachineRest);
  carry("machine", kPasses[0].digAt);
  ASSERT_TRUE(h.ran("step3")) << "draggable once its step has run";

  // The first log while its tree is still falling, before `step8`.
  h.seconds(1);
  // "step8" comes 6 s after the drop and about 1 s has passed; this guards that the press really
  // is early.
  ASSERT_FALSE(h.ran("step8"));
  const Vec3 lying = h.pos("tz1");
  finger.press("tz1");
  finger.moveTo(kPasses[0].onTruck, 10);
  // Checked before the release, so a log that followed the finger and then jumped back would still
  // be caught.
  EXPECT_EQ(h.pos("tz1"), lying);
  finger.release();
  EXPECT_FALSE(h.ran("scale1"));
  waitFor("step8");
  carry("tz1", kPasses[0].onTruck);
  EXPECT_TRUE(h.ran("scale1"));
}

}  // namespace
}  // namespace bah::test
