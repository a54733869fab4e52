/*
 * Drives a simulated finger over pieces that carry a drag component and checks what a press, a
 * move and a release do to position, sprite order, arrows, tweens and cues. Every case builds its
 * own InteractionScene and runs a frame before the press, in which the component takes note of the
 * rest position; a flag arms the piece, and one test leaves it clear. A fake scene script records
 * the steps a drop asks for. Three kinds are covered: pieces dropped into a zone, pieces swapped
 * for an outline, and a spray gun that paints a wall until its layer is full.
 */
#include "interaction/drag.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "common/scene_checks.hpp"
#include "interaction/interaction_fixture.hpp"
#include "scenes/scene10.hpp"

namespace bah::test {
namespace {

// For world positions reached through a parent. Bounds and snap points are compared exactly.
constexpr float kTol = 1e-4f;

// The idle pulse a scene step gives a waiting piece.
void pulse(InteractionScene& s, std::string_view piece) {
  // Ping-pong does not end by itself, so a later look at the scale or the tween count tells
  // whether a drag paused the pulse, ended it or let it go on.
  s.h.engine().tweens().add(s.h.find(piece), TweenKind::scale,
                            {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
}

const DropRow& rowOf(const DragPiece& d, std::string_view piece, int flag) {
  // The result refers into the table after this local is gone, so rows() has to give a view of
  // lasting rows, not a copy. The flag is part of the key because one piece can have several rows,
  // as the machine has.
  auto rows = d.rows();
  auto it =
      std::find_if(rows.begin(), rows.end(), [&](const DropRow& r) { return r.piece == piece && r.flag == flag; });
  EXPECT_NE(it, rows.end());
  return *it;
}

// ---------------------------------------------------------------- zone style

struct ZoneRowCase {
  const char* type;
  const char* scene;
  const char* piece;
  int flag;
};

// One row of each zone-style table, and the shapes of the three zones of scene 1.
constexpr ZoneRowCase kZoneRows[] = {
    {"s1_Drag1", "scene1", "machine", 5}, {"s1_Drag1", "scene1", "tz1", 2},     {"s3_Drag1", "scene3", "tall1", 1},
    {"s3_Drag1", "scene3", "cut1", 2},    {"s8_Drag2", "scene8", "hammer", 11},
};

struct PathCase {
  const char* name;
  bool accepted;
  int exactAxis;  // the axis that must land exactly on a bound, or -1
  // Built from the zone, so the same case fits tables with different bounds. Each point is one
  // jump of the finger.
  std::function<std::vector<Vec3>(const Zone&)> path;
};

float mid(Range r) { return (r.lo + r.hi) / 2; }

// The bounds themselves do not belong to the zone. The last path steps from 0.5 left of the zone
// to 0.5 right of it, and no frame finds the piece within, so nothing is dropped: the place is
// tested, not the way between.
const PathCase kPaths[] = {
    {"strictly inside", true, -1,
     [](const Zone& z) {
       return std::vector<Vec3>{{mid(z.x), mid(z.y), 0}};
     }},
    {"on x_min", false, 0,
     [](const Zone& z) {
       return std::vector<Vec3>{{z.x.lo, mid(z.y), 0}};
     }},
    {"on x_max", false, 0,
     [](const Zone& z) {
       return std::vector<Vec3>{{z.x.hi, mid(z.y), 0}};
     }},
    {"on y_min", false, 1,
     [](const Zone& z) {
       return std::vector<Vec3>{{mid(z.x), z.y.lo, 0}};
     }},
    {"on y_max", false, 1,
     [](const Zone& z) {
       return std::vector<Vec3>{{mid(z.x), z.y.hi, 0}};
     }},
    {"through it between two frames", false, -1,
     [](const Zone& z) {
       return std::vector<Vec3>{{z.x.lo - 0.5f, mid(z.y), 0}, {z.x.hi + 0.5f, mid(z.y), 0}};
     }},
};

TEST(ZoneDrag, DropsOnlyStrictlyInsideWhileDraggingAndOtherwiseReturnsOnRelease) {
  for (const ZoneRowCase& rc : kZoneRows) {
    for (const PathCase& pc : kPaths) {
      SCOPED_TRACE(std::string(rc.type) + " \"" + rc.piece + "\" p" + std::to_string(rc.flag) + ": " + pc.name);
      InteractionScene s(kZone);
      ASSERT_TRUE(s.loaded);
      FakeScene& script = s.fakeScript(rc.scene);
      auto* drag = static_cast<DragPiece*>(s.add(rc.type, rc.piece));
      ASSERT_NE(drag, nullptr);
      s.gm().flag(rc.flag) = true;
      // Lets the component start. From here pos and sortOrder hold what a release has to go back
      // to.
      s.h.frames(1);
      const Vec3 rest = s.h.pos(rc.piece);
      EXPECT_EQ(drag->pos, rest);
      EXPECT_EQ(drag->sortOrder, 10);
      const DropRow& row = rowOf(*drag, rc.piece, rc.flag);
      pulse(s, rc.piece);
      s.h.frames(5);

      Finger f(s.h);
      f.press(rc.piece);
      const Vec3 heldScale = s.h.obj(rc.piece)->scale;
      EXPECT_EQ(s.sprite(rc.piece).order, 200);
      EXPECT_EQ(s.alpha(row.arrowHidden), 1.0f);
      EXPECT_EQ(s.h.pos(row.arrowHidden), (Vec3{row.arrowAt.x, row.arrowAt.y, 0}));
      const std::vector<Vec3> path = pc.path(row.zone);
      for (Vec3 p : path) f.jumpTo(p);

      if (pc.accepted) {
        // Dropped before any release.
        EXPECT_EQ(script.ran, std::vector<std::string>{std::string(row.step)});
        EXPECT_FALSE(s.gm().flag(rc.flag));
        // Read relative to the parent, as the snap is; for a piece with a parent the world
        // position would differ.
        EXPECT_EQ(s.h.obj(rc.piece)->position, (Vec3{row.snap.x, row.snap.y, 0}));
        EXPECT_EQ(s.sprite(rc.piece).order, 10);
        EXPECT_EQ(s.alpha(row.arrowHidden), 0.0f);
        EXPECT_EQ(s.count(rc.piece, rc.type), 0);
        EXPECT_EQ(countOf(s.h.logTexts(), row.log), 1);
        f.release();  // reaches no component any more
        EXPECT_EQ(s.h.obj(rc.piece)->position, (Vec3{row.snap.x, row.snap.y, 0}));
        continue;
      }
      EXPECT_TRUE(script.ran.empty());
      EXPECT_TRUE(s.gm().flag(rc.flag));
      EXPECT_EQ(countOf(s.h.logTexts(), row.log), 0);
      if (pc.exactAxis >= 0) {
        // Makes sure the piece really stands on the bound. A finger that stopped short outside
        // would also drop nothing, and the case would pass without testing anything.
        ASSERT_EQ(s.h.pos(rc.piece)[pc.exactAxis], path.back()[pc.exactAxis]) << "the finger missed the bound";
      }
      EXPECT_EQ(s.h.obj(rc.piece)->scale, heldScale) << "tweens paused while held";
      // Hidden on purpose, so the check below shows that the release itself brings the cursor
      // back.
      s.h.device().cursorVisible = false;
      f.release();
      EXPECT_EQ(s.h.pos(rc.piece), rest);
      EXPECT_EQ(s.sprite(rc.piece).order, 10);
      EXPECT_EQ(s.alpha(row.arrowHidden), 0.0f);
      EXPECT_TRUE(s.h.device().cursorVisible);
      s.h.frames(3);
      EXPECT_NE(s.h.obj(rc.piece)->scale, heldScale) << "the pulse goes on after the release";
      EXPECT_EQ(s.count(rc.piece, rc.type), 1);
    }
  }
}

TEST(ZoneDrag, CutPieceDropRunsItsEffectsInOrder) {
  InteractionScene s(kZone);
  FakeScene& script = s.fakeScript("scene3");
  s.h.world().setParent(s.h.find("cut1"), s.h.find("pile"));  // the snap is local to the stack
  s.add("s3_Drag1", "cut1");
  s.gm().p2 = true;
  s.h.frames(1);
  pulse(s, "cut1");
  s.h.frames(5);

  // Filled while the step runs, because some of these values change again before jumpTo returns.
  // The starting values fail the checks, so a step that is not run does not pass unseen.
  struct {
    std::string lastLog;
    Vec3 local;
    int order = 0;
    bool flag = false;
    float arrow = 0;
    bool componentThere = false;
  } atStep;
  script.onStep = [&](std::string_view) {
    const auto log = s.h.logTexts();
    atStep = {
        log.empty() ? "" : log.back(),   s.h.obj("cut1")->position, s.sprite("cut1").order, s.gm().p2, s.alpha("Arrow"),
        s.count("cut1", "s3_Drag1") == 1};
  };
  Finger f(s.h);
  f.press("cut1");
  const std::size_t mark = s.traceSize();
  f.jumpTo({2, -2, 0});

  EXPECT_EQ(atStep.lastLog, "cut 1 debug");  // log, then snap, then the step
  EXPECT_EQ(atStep.local, (Vec3{2.38f, -2.715f, 0}));
  // Order, flag, arrow and component are still as during the drag when the step runs; the checks
  // after the cues show them cleaned up once it has returned.
  EXPECT_EQ(atStep.order, 200);
  EXPECT_TRUE(atStep.flag);
  EXPECT_EQ(atStep.arrow, 1.0f);
  EXPECT_TRUE(atStep.componentThere);
  // The step comes before particles and sound here; the outline style has it last.
  EXPECT_EQ(s.cues(mark), (std::vector<std::string>{"step step10", "particles prtt1 start", "sound tasksound play"}));
  // The stack adds (1, 0.5) to the local snap: 2.38 + 1 = 3.38 and -2.715 + 0.5 = -2.215.
  const Vec3 world = s.h.pos("cut1");
  EXPECT_NEAR(world.x, 3.38f, kTol);
  EXPECT_NEAR(world.y, -2.215f, kTol);
  EXPECT_EQ(s.sprite("cut1").order, 10);
  EXPECT_FALSE(s.gm().p2);
  EXPECT_EQ(s.alpha("Arrow"), 0.0f);
  EXPECT_EQ(s.count("cut1", "s3_Drag1"), 0);

  // The settle replaces the paused pulse and ends at scale 1 after 0.1 s.
  s.h.seconds(0.15);
  EXPECT_EQ(s.h.obj("cut1")->scale, (Vec3{1, 1, 1}));
  EXPECT_EQ(s.h.engine().tweens().countOn(s.h.find("cut1")), 0u);
}

TEST(ZoneDrag, MachineCuesOnceForItsThreeRowsAndKeepsAn1InStep) {
  InteractionScene s(kZone);
  FakeScene& script = s.fakeScript("scene1");
  s.add("s1_Drag1", "machine");
  s.gm().p3 = true;  // second pass
  s.h.frames(1);

  Finger f(s.h);
  // The trace is read from here on, so a click for each of the machine's three rows would show as
  // three cues.
  std::size_t mark = s.traceSize();
  f.press("machine");
  EXPECT_EQ(s.cues(mark), std::vector<std::string>{"sound click play"});
  // While the machine is held, an1 is raised with it but stays below the 200 of a held piece. It
  // goes back to 50 on a release as well as on a drop.
  EXPECT_EQ(s.sprite("an1").order, 180);
  EXPECT_EQ(s.h.pos("Arrowleft"), (Vec3{-1.22f, 1, 0}));
  EXPECT_EQ(s.alpha("Arrowleft"), 1.0f);
  EXPECT_EQ(s.alpha("Arrow"), 0.0f);
  s.h.frames(1);
  EXPECT_EQ(s.count("Arrowleft", "LeftArrowEffect"), 1);

  f.jumpTo({-3, -2.5f, 0});  // below every machine zone
  f.release();
  EXPECT_EQ(s.sprite("an1").order, 50);
  EXPECT_EQ(s.alpha("Arrowleft"), 0.0f);
  EXPECT_EQ(s.h.pos("machine"), (Vec3{-6, -3, 0}));
  EXPECT_TRUE(script.ran.empty());

  f.press("machine");
  EXPECT_EQ(s.sprite("an1").order, 180);
  f.jumpTo({0, 1, 0});  // inside the second zone only
  EXPECT_EQ(script.ran, std::vector<std::string>{"step10"});
  EXPECT_EQ(countOf(s.h.logTexts(), "machine 2 debug"), 1);
  EXPECT_EQ(s.h.obj("machine")->position, (Vec3{-1.06f, 0.87f, 0}));
  EXPECT_EQ(s.sprite("an1").order, 50);
  EXPECT_EQ(s.alpha("Arrowleft"), 0.0f);
  EXPECT_FALSE(s.gm().p3);
}

// ---------------------------------------------------------------- both styles

struct StyleCase {
  const char* name;
  FixtureScene scene;
  const char* type;
  const char* script;
  const char* piece;
  Vec3 target;  // inside the zone, or on the outline
  // What a release does to a piece whose flag is clear: the outline style returns it, the zone
  // style leaves it.
  bool sentBack;
};

constexpr StyleCase kStyles[] = {
    {"zone style", kZone, "s3_Drag1", "scene3", "tall1", {1, 0, 0}, false},
    {"outline style", kOutline, "s7_Drag1", "scene7", "r1", {-6, 0, 0}, true},
};

// The target would be accepted with the flag set, so only the clear flag prevents the drop. The
// zone style paused the pulse at the press and does not resume it, hence the unchanged scale after
// five frames.
TEST(DragStyles, PieceWithItsFlagClearIsNotDropped) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(c.name);
    InteractionScene s(c.scene);
    FakeScene& script = s.fakeScript(c.script);
    s.add(c.type, c.piece);
    s.h.frames(1);
    const Vec3 rest = s.h.pos(c.piece);
    pulse(s, c.piece);
    s.h.frames(5);

    Finger f(s.h);
    f.press(c.piece);
    EXPECT_EQ(s.alpha("Arrow"), 0.0f) << "no arrow without a flag";
    f.jumpTo(c.target);
    f.release();
    const Vec3 letGo = s.h.obj(c.piece)->scale;
    s.h.frames(5);
    EXPECT_TRUE(script.ran.empty());
    EXPECT_EQ(s.count(c.piece, c.type), 1);
    if (c.sentBack) {
      EXPECT_EQ(s.h.pos(c.piece), rest);
      EXPECT_EQ(s.alpha(std::string(c.piece) + "a"), 0.0f);
    } else {
      // Left where it was let go, its pulse frozen.
      EXPECT_EQ(s.h.pos(c.piece), c.target);
      EXPECT_EQ(s.h.obj(c.piece)->scale, letGo);
    }
  }
}

// The rest position is the one from the first frame, not the one at the press. The tween shifts
// the piece by 1 on both axes and is over after 0.2 s, so it cannot interfere with the drag.
TEST(DragStyles, ReleaseReturnsToTheRestPositionEvenAfterATweenMovedThePiece) {
  for (const StyleCase& c : kStyles) {
    SCOPED_TRACE(c.name);
    InteractionScene s(c.scene);
    s.fakeScript(c.script);
    s.add(c.type, c.piece);
    s.gm().p1 = true;
    s.h.frames(1);
    const Vec3 rest = s.h.pos(c.piece);
    s.h.engine().tweens().add(s.h.find(c.piece), TweenKind::move, {.x = rest.x - 1, .y = rest.y + 1, .time = 0.2f});
    s.h.seconds(0.5);
    // Without this, a tween that did nothing would leave the test with nothing to prove.
    ASSERT_NE(s.h.pos(c.piece), rest);

    Finger f(s.h);
    f.press(c.piece);
    f.moveTo({-6.3f, -3.4f, 0}, 5);
    f.release();
    EXPECT_EQ(s.h.pos(c.piece), rest);
  }
}

// ---------------------------------------------------------------- outline style

struct OutlineCase {
  const char* name;
  std::vector<Vec3> offsets;  // from the outline, one a frame
  bool placed;
};

// Both axes must be under 0.4 on their own. The first offset lies 0.55 away in a straight line and
// is still accepted, so the area is a box, not a circle.
const OutlineCase kOutlineCases[] = {
    {"strictly within 0.4", {{0.39f, -0.39f, 0}}, true},
    {"0.4 to the right", {{0.4f, 0, 0}}, false},
    {"0.4 to the left", {{-0.4f, 0, 0}}, false},
    {"0.4 above", {{0, 0.4f, 0}}, false},
    {"0.4 below", {{0, -0.4f, 0}}, false},
    {"across it between two frames", {{-1, 0, 0}, {1, 0, 0}}, false},
};

TEST(OutlineDrag, SwapsForTheOutlineOnlyStrictlyWithinItsBox) {
  for (const OutlineCase& c : kOutlineCases) {
    SCOPED_TRACE(c.name);
    InteractionScene s(kOutline);
    FakeScene& script = s.fakeScript("scene7");
    s.add("s7_Drag1", "r1");
    s.gm().p1 = true;
    s.h.frames(1);
    pulse(s, "r1");
    s.h.frames(5);
    const Vec3 rest = s.h.pos("r1");
    const Vec3 outline = s.h.pos("r1a");

    Finger f(s.h);
    f.press("r1");
    EXPECT_EQ(s.sprite("r1").order, 200);
    EXPECT_EQ(s.sprite("r1a").color, (Color{1, 1, 1, 0.3f}));
    EXPECT_EQ(s.h.pos("Arrow"), (Vec3{-6.77f, 0.4042f, 0}));
    EXPECT_EQ(s.alpha("Arrow"), 1.0f);
    // Unlike the zone style, which only pauses the pulse. That is why the release below has to add
    // a new one.
    EXPECT_EQ(s.h.engine().tweens().countOn(s.h.find("r1")), 0u) << "the pulse ends at the press";
    const std::size_t mark = s.traceSize();
    for (Vec3 d : c.offsets) f.jumpTo(outline + d);

    if (c.placed) {
      EXPECT_EQ(script.ran, std::vector<std::string>{"step3"});
      EXPECT_EQ(s.cues(mark), (std::vector<std::string>{"particles prtt start", "sound tasksound play", "step step3"}));
      EXPECT_EQ(s.alpha("r1"), 0.0f);
      EXPECT_EQ(s.alpha("r1a"), 1.0f);
      EXPECT_EQ(s.sprite("r1").order, 0);
      EXPECT_FALSE(s.gm().p1);
      EXPECT_EQ(s.alpha("Arrow"), 0.0f);
      EXPECT_EQ(s.count("r1", "s7_Drag1"), 0);
      f.release();
      EXPECT_EQ(s.alpha("r1a"), 1.0f) << "the release reaches no component";
      EXPECT_EQ(s.alpha("r1"), 0.0f);
      continue;
    }
    const Vec3 last = outline + c.offsets.back();
    ASSERT_EQ(s.h.pos("r1"), last) << "the finger missed the bound";
    EXPECT_TRUE(script.ran.empty());
    EXPECT_TRUE(s.gm().p1);
    f.release();
    EXPECT_EQ(s.h.pos("r1"), rest);
    EXPECT_EQ(s.alpha("r1a"), 0.0f);
    EXPECT_EQ(s.sprite("r1").order, 10);
    EXPECT_EQ(s.alpha("Arrow"), 0.0f);
    EXPECT_EQ(s.h.engine().tweens().countOn(s.h.find("r1")), 1u) << "a new pulse";
  }
}

TEST(OutlineDrag, PlacementShowsTheOutlineBeforeTheStepAndClearsTheFlagAfter) {
  InteractionScene s(kOutline);
  FakeScene& script = s.fakeScript("scene7");
  s.add("s7_Drag1", "r2");
  s.gm().p2 = true;
  s.h.frames(1);
  // The -1 values match no expected value, so the checks fail if the step is not run.
  struct {
    float piece = -1, outline = -1, arrow = -1;
    int order = -1;
    bool flag = false;
  } atStep;
  script.onStep = [&](std::string_view) {
    atStep = {s.alpha("r2"), s.alpha("r2a"), s.alpha("Arrow"), s.sprite("r2").order, s.gm().p2};
  };
  Finger f(s.h);
  f.press("r2");
  f.moveTo(s.h.pos("r2a"), 10);
  ASSERT_EQ(script.ran, std::vector<std::string>{"step5"});
  EXPECT_EQ(atStep.piece, 0.0f);
  EXPECT_EQ(atStep.outline, 1.0f);
  EXPECT_EQ(atStep.order, 0);
  EXPECT_TRUE(atStep.flag);
  EXPECT_EQ(atStep.arrow, 1.0f);
  EXPECT_FALSE(s.gm().p2);
  EXPECT_EQ(s.alpha("Arrow"), 0.0f);
  EXPECT_TRUE(s.h.engine().particlesPlaying(s.h.find("prtt2")));
}

// ---------------------------------------------------------------- scene 10's spray gun

struct CoatCase {
  const char* name;
  int switchToBlueAfter;  // coats of green before blue is chosen; -1 never
  // Coats expected on each layer at the end. In the second case the 100 green ones do not count
  // towards the blue.
  int greenCoats, blueCoats;
};

// Adds one coat at a time because the rounding of a float sum can differ from n * kCoat, and the
// alpha is compared exactly.
float coats(int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) a = a + s10_Drag1::kCoat;
  return a;
}

TEST(PaintDrag, ChosenLayerTakes201CoatsAndTheWallIsDoneOnTheNextFrame) {
  const CoatCase cases[] = {
      {"green all along", -1, 201, 0},
      {"green, then blue", 100, 100, 201},
  };
  for (const CoatCase& c : cases) {
    SCOPED_TRACE(c.name);
    InteractionScene s(kPaint);
    FakeScene& script = s.fakeScript("scene10");
    s.gm().gg = 1;
    s.gm().p1 = true;
    s.add("s10_Drag1", "shower");
    s.h.frames(1);

    Finger f(s.h);
    std::size_t mark = s.traceSize();
    f.press("shower");
    EXPECT_EQ(s.cues(mark),
              (std::vector<std::string>{"sound click play", "particles pg start", "sound spraysound play"}));
    EXPECT_EQ(s.h.pos("Arrow"), (Vec3{-3.73f, -0.1f, 0}));
    f.jumpTo({-3, 0, 0});  // first coat
    // The jump gave one coat already, so holding for 99 frames makes 100 green; after the change,
    // 201 held frames give 201 blue.
    if (c.switchToBlueAfter > 0) {
      f.hold(c.switchToBlueAfter - 1);
      s.gm().gg = 0;
      s.gm().bb = 1;
      f.hold(c.blueCoats);
    } else {
      f.hold(c.greenCoats - 1);
    }
    EXPECT_EQ(s.alpha("d1"), coats(c.greenCoats));
    EXPECT_EQ(s.alpha("d3"), coats(c.blueCoats));
    EXPECT_EQ(s.alpha("d5"), 0.0f);
    // The layer is past full here, yet the step has not run: the gun acts on it only in the next
    // frame.
    EXPECT_GT(coats(201), 1.0f);
    EXPECT_TRUE(script.ran.empty());

    mark = s.traceSize();
    f.hold(1);
    EXPECT_EQ(script.ran, std::vector<std::string>{"step4"});
    const auto log = s.h.logTexts();
    // The last frame logs but paints nothing, hence the one extra: 201 + 1 = 202 in the first case
    // and 100 + 201 + 1 = 302 in the second.
    EXPECT_EQ(countOf(log, "shower 1 debug"), c.greenCoats + c.blueCoats + 1);
    EXPECT_EQ(countOf(log, "In gg"), c.greenCoats);
    EXPECT_EQ(countOf(log, "In bb"), c.blueCoats);
    EXPECT_EQ(log.back(), "0");  // rr
    // The alpha is not cut to 1; the first case leaves the layer at the full sum.
    EXPECT_EQ(s.sprite("d1").color, (Color{1, 1, 1, coats(c.greenCoats)}));
    EXPECT_FALSE(s.gm().p1);
    EXPECT_EQ(s.alpha("Arrow"), 0.0f);
    EXPECT_EQ(s.sprite("shower").order, 20);
    EXPECT_EQ(s.count("shower", "s10_Drag1"), 0);
    EXPECT_EQ(s.h.pos("shower"), (Vec3{-3, 0, 0})) << "no snap";
  }
}

TEST(PaintDrag, GunStaysWithinTheBoundsOfItsWallAndStopsSprayingOnRelease) {
  struct ClampCase {
    const char* name;
    int flag;
    // Each axis is limited on its own. Wall 1 runs from -8.5 to -0.6 across and wall 2 from 0.5 to
    // 7.75; both go from -2.75 to 1.35 in height, and a pointer within is followed exactly.
    Vec3 pointer, expected;
  } const cases[] = {
      {"wall 1, far up and left", 1, {-20, 10, 0}, {-8.5f, 1.35f, 0}},
      {"wall 1, far down and right", 1, {5, -10, 0}, {-0.6f, -2.75f, 0}},
      {"wall 1, within its bounds", 1, {-3, 0, 0}, {-3, 0, 0}},
      {"wall 2, far up and right", 2, {20, 10, 0}, {7.75f, 1.35f, 0}},
      {"wall 2, far down and left", 2, {-20, -10, 0}, {0.5f, -2.75f, 0}},
  };
  for (const ClampCase& c : cases) {
    SCOPED_TRACE(c.name);
    InteractionScene s(kPaint);
    s.fakeScript("scene10");
    // The colour picks the particles: with rr the release stops pr, while the test above starts pg
    // with gg.
    s.gm().rr = 1;
    s.gm().flag(c.flag) = true;
    s.add("s10_Drag1", "shower");
    s.h.frames(1);
    const Vec3 rest = s.h.pos("shower");

    Finger f(s.h);
    f.press("shower");
    f.jumpTo(c.pointer);
    EXPECT_EQ(s.h.pos("shower"), c.expected);
    const std::size_t mark = s.traceSize();
    f.release();
    EXPECT_EQ(s.h.pos("shower"), rest);
    EXPECT_EQ(s.cues(mark), (std::vector<std::string>{"particles pr stop", "sound spraysound stop"}));
  }
}

}  // namespace
}  // namespace bah::test
