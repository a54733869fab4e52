/*
 * Runs tweens on an object frame by frame and checks their timing, their end values and their
 * completions. A TweenRig brings its own engine, object and Recorder; a completion named through
 * its add goes to that object, where the Recorder stores the time, the frame and the object's
 * values at that moment. Tests read these records because a looping tween has moved the live
 * object on by the time a run of frames returns. Times are compared with a margin of a frame or
 * two.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/harness.hpp"
#include "common/recorder.hpp"

namespace bah::test {
namespace {

constexpr float kTol = 1e-4f;

struct TweenRig {
  Harness h{BAH_FIXTURES_DIR "/engine", false};
  ObjectId id;
  Recorder* rec;
  TweenRig() {
    id = h.world().create("piece");
    rec = h.engine().add<Recorder>(id);
  }
  TweenSystem& tw() { return h.engine().tweens(); }
  Object& o() { return *h.engine().get(id); }
  // Takes the arguments by value so it can fill in the target of the completion. Without a
  // completion name the target is left as it came.
  void add(TweenKind k, TweenArgs a) {
    if (!a.then.empty()) a.thenTarget = id;
    tw().add(id, k, a);
  }
  // Frames until the recorder has seen `n` completions; returns seconds taken.
  double secondsUntil(int n, double limit = 60) {
    // The count covers all calls since the rig was made, so a second wait must ask for the total.
    const double t0 = h.engine().gameTime();
    h.until([&] { return static_cast<int>(rec->calls.size()) >= n; }, limit);
    return h.engine().gameTime() - t0;
  }
};

// Durations as the chains rely on them: speed decides over time, shakes take time.
struct DurationCase {
  const char* name;
  TweenKind kind;
  Vec3 start;
  TweenArgs args;
  double seconds;
};

// Worked out by hand: a move of 6 at speed 3 takes 2 s whatever its time says, a move of 3 and 4
// covers 5 at speed 5 in 1 s, and a turn of 35 degrees at 125 a second takes 0.28 s. A delay is
// added in front, and a shake keeps to its time.
TEST(Tween, DurationsFollowSpeedOrTime) {
  const DurationCase cases[] = {
      {"time only", TweenKind::move, {0, 0, 0}, {.x = 5, .time = 2, .then = "done"}, 2},
      {"speed decides over time", TweenKind::move, {0, 0, 0}, {.x = 6, .time = 20, .speed = 3, .then = "done"}, 2},
      {"speed over both axes", TweenKind::move, {0, 0, 0}, {.x = 3, .y = 4, .speed = 5, .then = "done"}, 1},
      {"rotate speed in degrees",
       TweenKind::rotate,
       {0, 0, 0},
       {.z = -35, .time = 1, .speed = 125, .then = "done"},
       0.28},
      {"delay then time", TweenKind::scale, {1, 1, 1}, {.x = 2, .time = 1, .delay = 0.5f, .then = "done"}, 1.5},
      {"shake ignores speed",
       TweenKind::shake,
       {0, 0, 0},
       {.amount = {1, 1, 0}, .time = 2.3f, .speed = 100, .then = "done"},
       2.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TweenRig r;
    if (c.kind == TweenKind::scale) r.o().scale = c.start;
    r.add(c.kind, c.args);
    EXPECT_NEAR(r.secondsUntil(1), c.seconds, 1.5 * kFrame);
  }
}

TEST(Tween, WrittenAxesOnlyAndExactEnds) {
  TweenRig r;
  r.o().position = {1, 2, 3};
  r.add(TweenKind::move, {.x = 4, .y = -1, .time = 0.5f, .ease = Ease::easeOutBounce, .then = "done"});
  r.secondsUntil(1);
  ASSERT_EQ(r.rec->calls.size(), 1u);
  // Completion runs after the tween is put at its exact end values.
  EXPECT_EQ(r.rec->calls[0].position, (Vec3{4, -1, 3}));

  // Setting position writes all three axes, so the zeros count as goals here, while z above was
  // not written and kept its 3.
  TweenRig whole;
  whole.o().position = {1, 2, 3};
  whole.add(TweenKind::move, {.position = Vec3{0, 0, 0}, .time = 0.2f, .then = "done"});
  whole.secondsUntil(1);
  EXPECT_EQ(whole.rec->calls[0].position, (Vec3{0, 0, 0}));
}

// A goal more than half a turn away is brought closer by one full turn, once, not reduced to the
// nearest equal angle. From 350 to 10 the way is -340, which becomes +20 and ends at 370; from 0
// to -1080 it becomes -720 and stops there.
TEST(Tween, RotationGoalsTakeTheShorterDirection) {
  struct Case {
    float from, goal, reached;
  } cases[] = {{0, -1080, -720}, {0, -55, -55}, {5, -15000, -14640}, {0, 1080, 720}, {350, 10, 370}, {10, 350, -10}};
  for (auto c : cases) {
    SCOPED_TRACE(c.goal);
    TweenRig r;
    r.o().rotation.z = c.from;
    r.add(TweenKind::rotate, {.z = c.goal, .time = 0.1f, .then = "done"});
    r.secondsUntil(1);
    EXPECT_FLOAT_EQ(r.rec->calls.at(0).rotation.z, c.reached);
    EXPECT_EQ(r.rec->calls[0].rotation.x, 0);
  }
}

TEST(Tween, LoopAndPingPongRunTheirCompletionAtEveryEnd) {
  TweenRig loop;
  loop.add(TweenKind::move,
           {.x = 1, .time = 0.5f, .delay = 0.25f, .ease = Ease::linear, .loop = Loop::loop, .then = "done"});
  loop.secondsUntil(3);
  ASSERT_EQ(loop.rec->calls.size(), 3u);
  // The delay is waited again before every cycle: 0.75 s a cycle.
  EXPECT_NEAR(loop.rec->calls[1].t - loop.rec->calls[0].t, 0.75, 1.5 * kFrame);
  for (auto& c : loop.rec->calls) EXPECT_EQ(c.position.x, 1);
  // Twenty frames are about 0.33 s: 0.25 s of delay and 0.08 s of the run, which puts x near 0.17.
  loop.h.frames(20);  // the next cycle starts again from the first start value
  EXPECT_LT(loop.o().position.x, 0.5f);

  TweenRig pp;
  pp.o().scale = {1, 1, 1};
  pp.add(TweenKind::scale,
         {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong, .then = "done"});
  pp.secondsUntil(4);
  ASSERT_EQ(pp.rec->calls.size(), 4u);
  const float ends[] = {1.1f, 1.0f, 1.1f, 1.0f};  // out and back, exact each time
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pp.rec->calls[static_cast<std::size_t>(i)].scale.x, ends[i]);
  EXPECT_NEAR(pp.rec->calls[3].t - pp.rec->calls[0].t, 1.5, 2 * kFrame);
}

TEST(Tween, ReplacementRule) {
  struct Case {
    const char* name;
    std::function<void(TweenRig&)> second;  // after a running move to x 5 with completion "a"
    int aCount, bCount;
    float endX;
  };
  // The lambdas below pass this same object again, which is what makes the second command
  // identical.
  const TweenArgs first{.x = 5, .time = 1, .ease = Ease::linear, .then = "a"};
  const Case cases[] = {
      {"same kind replaces without the old completion",
       [](TweenRig& r) { r.add(TweenKind::move, {.x = -5, .time = 0.5f, .then = "b"}); }, 0, 1, -5},
      {"identical command is dropped", [&](TweenRig& r) { r.add(TweenKind::move, first); }, 1, 0, 5},
      {"paused counts as running",
       [&](TweenRig& r) {
         r.tw().pause(r.id);
         r.add(TweenKind::move, first);  // dropped: the paused one stays
         r.tw().resume(r.id);
       },
       1, 0, 5},
      {"other kinds run side by side",
       [](TweenRig& r) { r.add(TweenKind::scale, {.x = 2, .time = 0.5f, .then = "b"}); }, 1, 1, 5},
      {"a delayed one is not replaced, it replaces when it starts",
       [](TweenRig& r) { r.add(TweenKind::move, {.y = 3, .time = 0.2f, .delay = 2, .then = "b"}); }, 1, 1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TweenRig r;
    r.add(TweenKind::move, first);
    // Ten frames put the second command well inside the first tween's second. The four seconds
    // after it leave room for the slowest case, 2 s of delay and 0.2 s of move, which starts after
    // the first move has ended and so replaces nothing.
    r.h.frames(10);
    c.second(r);
    r.h.seconds(4);
    EXPECT_EQ(r.rec->count("a"), c.aCount);
    EXPECT_EQ(r.rec->count("b"), c.bCount);
    EXPECT_NEAR(r.o().position.x, c.endX, kTol);
  }
}

TEST(Tween, PauseKeepsTheRestOfADelayAndStopRunsNoCompletion) {
  TweenRig r;
  r.add(TweenKind::move, {.x = 1, .time = 0.5f, .delay = 1, .then = "done"});
  r.h.seconds(0.5);
  r.tw().pause(r.id);
  r.h.seconds(5);
  EXPECT_TRUE(r.rec->calls.empty());
  r.tw().resume(r.id);
  EXPECT_NEAR(r.secondsUntil(1), 1.0, 2 * kFrame);  // 0.5 s of delay left, then 0.5 s

  TweenRig s;
  s.add(TweenKind::move, {.x = 1, .time = 0.5f, .then = "done"});
  s.h.frames(5);
  s.tw().stop(s.id);
  s.h.seconds(2);
  EXPECT_TRUE(s.rec->calls.empty());
  EXPECT_EQ(s.tw().countOn(s.id), 0u);
}

TEST(Tween, ObjectControlsLeaveChildrenAlone) {
  TweenRig r;
  const ObjectId child = r.h.world().create("child", r.id);
  r.tw().add(child, TweenKind::rotate, {.z = 90, .time = 0.5f});
  r.add(TweenKind::rotate, {.z = 90, .time = 0.5f});
  // No frame has run yet, so the parent must still be at exactly 0, while the child's half second
  // passes in full.
  r.tw().pause(r.id);
  r.tw().stop(r.id);
  r.h.seconds(1);
  EXPECT_EQ(r.o().rotation.z, 0);
  EXPECT_EQ(r.h.engine().get(child)->rotation.z, 90);
}

// The start is read as 1 when the delay ends, so halfway to 2 is 1.5. Had it been read when the
// tween was added, x would be at 1.
TEST(Tween, StartValuesAreReadWhenTheDelayEnds) {
  TweenRig r;
  r.add(TweenKind::move, {.x = 2, .time = 1, .delay = 1, .ease = Ease::linear});
  r.h.seconds(0.5);
  r.o().position.x = 1;  // moved by something else while the tween waits
  r.h.seconds(1.0);      // halfway through the run
  EXPECT_NEAR(r.o().position.x, 1.5f, 0.03f);
}

// Two ways to a length of zero: a goal equal to the start with a speed, where the distance is 0
// although time is 1, and a time of 0. Both must complete in the first frame and leave no tween
// behind.
TEST(Tween, ZeroLengthEndsAtOnceWithOneCompletion) {
  for (TweenArgs a :
       {TweenArgs{.z = 0, .time = 1, .speed = 125, .then = "done"}, TweenArgs{.z = 45, .time = 0, .then = "done"}}) {
    TweenRig r;
    r.add(TweenKind::rotate, a);
    r.h.frames(3);
    EXPECT_EQ(r.rec->count("done"), 1);
    EXPECT_EQ(r.rec->calls.at(0).frame, 1);
    EXPECT_EQ(r.tw().count(), 0u);
  }
}

TEST(Tween, ShakeStaysWithinItsAmountAndEndsWhereItBegan) {
  TweenRig r;
  r.o().position = {2, -1, 0};
  r.add(TweenKind::shake, {.amount = {0.04f, 0.02f, 0.02f}, .time = 1, .then = "done"});
  bool moved = false;
  // One frame short of the 60 in a second, so every look is taken while the shake runs. The flag
  // moved catches a shake that does nothing, which would pass the limits.
  for (int i = 0; i < 59; ++i) {
    r.h.frames(1);
    const Vec3 p = r.o().position;
    EXPECT_LE(std::abs(p.x - 2), 0.04f + kTol);
    EXPECT_LE(std::abs(p.y + 1), 0.02f + kTol);
    moved = moved || p.x != 2;
  }
  EXPECT_TRUE(moved);
  r.secondsUntil(1);
  EXPECT_EQ(r.rec->calls.at(0).position, (Vec3{2, -1, 0}));
}

// An unknown name must pass silently: no recorded call, no step and no error.
TEST(Tween, EmptyOrUnknownCompletionRunsNothing) {
  TweenRig r;
  r.add(TweenKind::move, {.x = 1, .time = 0.1f, .then = "nosuchstep"});
  r.h.seconds(0.5);
  EXPECT_TRUE(r.rec->calls.empty());
  EXPECT_TRUE(r.h.steps().empty());
  EXPECT_TRUE(r.h.errors().empty());
}

}  // namespace
}  // namespace bah::test
