/*
 * Steps the fixture scenes frame by frame and compares what the effects do to colours, angles,
 * positions, log lines and trace events with values worked out beforehand. Tests build their own
 * InteractionScene, whose constructor has already run one frame unless it is given false, so frame
 * counts start from 1 or from 0 to match. Times turn into frames at 60 a second. Where a table of
 * cases runs in one scene its rows must stay in time order; the other tables get a fresh scene for
 * each row.
 */
#include "interaction/effects.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "interaction/interaction_fixture.hpp"

namespace bah::test {
namespace {

// Angles compared on the circle.
float angleGap(float a, float b) {
  // fmod leaves a gap between -360 and 360, and the two corrections fold it into -180 to 180. For
  // 350 and 10 the gap of 340 becomes -20, so the result is 20.
  float d = std::fmod(a - b, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return std::abs(d);
}

TEST(ReadyEffect, KeepsTheSceneColourFor02SecondsThenBlinksEvery02Seconds) {
  // It starts in frame 1; its waits end 12 frames (0.2 s) apart.
  struct At {
    int frame;
    // The rows come in pairs on both sides of a change: frames 12 and 13, 24 and 25, 36 and 37. A
    // wait that is one frame too long or too short fails one row of a pair.
    Color color;
  } const expected[] = {
      {12, {0.2f, 0.4f, 0.6f, 0}}, {13, {1, 1, 1, 1}}, {24, {1, 1, 1, 1}},
      {25, {1, 1, 1, 0}},          {36, {1, 1, 1, 0}}, {37, {1, 1, 1, 1}},
  };
  InteractionScene s(kEffects);
  // The fixture has already run frame 1, so the first row advances by 12 - 1 = 11 frames.
  int frame = 1;
  for (const At& at : expected) {
    s.h.frames(at.frame - frame);
    frame = at.frame;
    EXPECT_EQ(s.sprite("ready").color, at.color) << "frame " << at.frame;
  }
}

TEST(SpinEffects, GoalsFollowTheShorterDirection) {
  struct Spin {
    const char* object;
    double seconds;  // after the start
    float z;         // degrees
  } const checks[] = {
      // ButtonEffect: +5 at once, then rocks to -5 and back.
      {"rocker", 10.0 / 45.0, -5},
      {"rocker", 20.0 / 45.0, 5},
      // Rotation: +5 at once, then towards -14640 at 20°/s, ending after 732.25 s.
      {"turner", 1, 5 - 20},
      // LoopRotate: 0 → -720 at 45°/s, 16 s a cycle, then from 0 again.
      {"spinner", 4, -180},
      {"spinner", 16.5, -22.5f},
      {"turner", 100, 5 - 2000},
      {"turner", 740, -14640},
  };  // in time order, all in one run
  // Raw angles: a goal off by 360 would show here.
  InteractionScene s(kEffects, false);
  // The scene was built without its first frame, so the count starts at 0 here.
  int frames = 0;
  for (const Spin& c : checks) {
    SCOPED_TRACE(std::string(c.object) + " at " + std::to_string(c.seconds) + " s");
    // Times are rounded to whole frames: 10/45 s is 13.33 frames and becomes 13. At 45°/s one
    // frame turns 0.75°, so the tolerance of 2° absorbs the rounding.
    const int until = static_cast<int>(std::lround(c.seconds * 60));
    // Only the difference is run, so a row earlier in time than the one before it would ask for a
    // negative number of frames.
    s.h.frames(until - frames);
    frames = until;
    EXPECT_NEAR(s.h.obj(c.object)->rotation.z, c.z, 2.0f);
  }
}

TEST(RotateAxix, TurnsWithThePointerKeepingTheGrabAngle) {
  struct Turn {
    const char* name;
    float startZ, grabAt, dragTo, expected;  // degrees; pointer angles about the dial
  } const cases[] = {
      {"grabbed on its x axis", 0, 0, 90, 90},
      {"turned dial, grabbed to the right", 30, 0, 90, 120},
      {"turned dial, grabbed above", 30, 90, 180, 120},
      {"dragged clockwise", 0, 45, -45, -90},
  };
  for (const Turn& c : cases) {
    SCOPED_TRACE(c.name);
    InteractionScene s(kEffects);
    // The dial is turned before the press because the grab has to take its starting angle into
    // account. From 30, grabbed at 90 and dragged to 180, it turns by 90 and ends at 120.
    s.h.obj("dial")->rotation.z = c.startZ;
    const Vec3 centre = s.h.pos("dial");
    // Gives a point half a unit from the dial's centre at the given angle, so a case can be
    // written in degrees alone.
    auto around = [&](float deg) {
      const float r = deg / kDegPerRad;
      return centre + Vec3{0.5f * std::cos(r), 0.5f * std::sin(r), 0};
    };
    Finger f(s.h);
    f.pressAt(around(c.grabAt));
    EXPECT_EQ(s.h.logTexts().back(), "123");
    // A frame with the finger down but not moving must leave the angle alone; a dial that snapped
    // to the pointer's angle would fail here in the rows where the two differ.
    f.hold(1);
    EXPECT_LT(angleGap(s.h.obj("dial")->rotation.z, c.startZ), 0.01f) << "no jump at the grab";
    f.moveTo(around(c.dragTo), 10);
    EXPECT_LT(angleGap(s.h.obj("dial")->rotation.z, c.expected), 0.01f) << s.h.obj("dial")->rotation.z;
    f.release();
  }
}

TEST(CollisionScript, RemovesWhateverEntersAndStartsTheCrackParticlesOfItsRow) {
  struct Entry {
    const char* name;
    // Particles that already play are expected not to be started again, so with crackParticle4
    // running the row for crack2 lists only 3 and 5.
    const char* alreadyPlaying;  // or nullptr
    std::vector<std::string> lines, started;
  } const cases[] = {
      {"crack1", nullptr, {"crack1*******"}, {"crackParticle1", "crackParticle2"}},
      {"crack2", nullptr, {"crack2"}, {"crackParticle3", "crackParticle4", "crackParticle5"}},
      {"crack2", "crackParticle4", {"crack2"}, {"crackParticle3", "crackParticle5"}},
      {"pebble", nullptr, {}, {}},
  };
  for (const Entry& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.alreadyPlaying ? " while one plays" : ""));
    InteractionScene s(kEffects);
    if (c.alreadyPlaying) s.h.engine().startParticles(s.h.find(c.alreadyPlaying));
    // Log and trace are emptied after the first frame and after the particles started by hand, so
    // what they hold later comes from the contact alone.
    s.h.engine().log().clearLines();
    s.h.engine().trace().clearEvents();
    s.h.world().setWorldPosition(s.h.find(c.name), s.h.pos("crusher"));
    s.h.frames(1);

    // Both sides of the contact log a Trigger line first, the crusher before the object that
    // entered; the row's own lines follow. For the pebble these two are the whole log, though it
    // is removed as well.
    std::vector<std::string> lines{"Trigger crusher", std::string("Trigger ") + c.name};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(s.h.logTexts(), lines);
    std::vector<std::string> started;
    for (const TraceEvent& e : s.h.events("particles"))
      if (e.str("action") == "start") started.push_back(e.str("object"));
    EXPECT_EQ(started, c.started);
    EXPECT_FALSE(s.h.find(c.name).valid()) << "removed at the end of the frame";
    // A second frame adds no line, which shows that the contact is not reported again.
    s.h.frames(1);
    EXPECT_EQ(s.h.logTexts().size(), lines.size()) << "reported once";
  }
}

TEST(ScrollScript, DriftsAlongItsOwnAxes) {
  struct Drift {
    const char* object;
    Vec2 perSecond;
  } const cases[] = {
      {"scroller", {-3, 0}},        // the defaults
      {"scrollerTurned", {0, -3}},  // turned 90°: its own x axis points up
      {"scrollerSlow", {1, 2}},     // speed (1, 2), direction (1, 1)
  };
  InteractionScene s(kEffects);
  std::vector<Vec3> from;
  // Starting positions are read after the first frame, so any drift during that frame drops out of
  // the difference.
  for (const Drift& c : cases) from.push_back(s.h.pos(c.object));
  // Sixty frames are one second, so the distance moved can be compared directly with the speed per
  // second.
  s.h.frames(60);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].object);
    const Vec3 moved = s.h.pos(cases[i].object) - from[i];
    EXPECT_NEAR(moved.x, cases[i].perSecond.x, 1e-3f);
    EXPECT_NEAR(moved.y, cases[i].perSecond.y, 1e-3f);
  }
}

TEST(BlinkEffect, HidesAndShowsForRandomWaitsFromZeroToOne) {
  InteractionScene s(kEffects, false);
  // The generator has to be copied before the first frame, ahead of the effect's first draw. From
  // then on the test draws one number for each wait, in step with the effect.
  Random expected = s.h.engine().random();  // the same draws the effect will make
  s.h.frames(1);
  auto* blink = s.h.engine().get<BlinkEffect>(s.h.find("blinker"));
  ASSERT_NE(blink, nullptr);
  double since = s.h.engine().gameTime();
  // The alpha before the change is 1 - after, so the sprite starts hidden and the four rounds
  // alternate between showing and hiding.
  for (float after : {1.0f, 0.0f, 1.0f, 0.0f}) {  // alpha once the wait is over
    const float wait = expected.range(0, 1);
    EXPECT_EQ(blink->time, wait);
    EXPECT_EQ(s.alpha("blinker"), 1 - after);
    ASSERT_TRUE(s.h.until([&] { return s.alpha("blinker") == after; }, 2));
    const double waited = s.h.engine().gameTime() - since;
    // A wait can end only on a frame, so the measured time lies between the wait and one frame
    // more. A wait of 0.51 s is 30.6 frames and ends on the 31st, after about 0.517 s. The 1e-5
    // allows for rounding.
    EXPECT_GE(waited, wait - 1e-5);
    EXPECT_LT(waited, wait + kFrame + 1e-5);
    since = s.h.engine().gameTime();
  }
}

// Sees the texture offset when the object goes, after bgScrollling has gone.
class OffsetProbe final : public Component {
 public:
  std::string_view typeName() const override { return "OffsetProbe"; }
  void onDestroy() override {
    // The callback is optional, so the probe does nothing in the cases that never set it.
    if (onGone) onGone(object()->sprite->textureOffset);
  }
  std::function<void(Vec2)> onGone;
};

TEST(bgScrollling, ScrollsWithGameTimeAndPutsTheOffsetBackWhenItGoes) {
  enum class Way { disabled, removed, sceneLeft };
  struct Going {
    const char* name;
    Way way;
  } const cases[] = {{"disabled", Way::disabled}, {"removed", Way::removed}, {"scene left", Way::sceneLeft}};
  for (const Going& c : cases) {
    SCOPED_TRACE(c.name);
    InteractionScene s(kBackground);
    auto* bg = s.h.engine().get<bgScrollling>(s.h.find("bg"));
    ASSERT_NE(bg, nullptr);
    auto* probe = static_cast<OffsetProbe*>(s.h.engine().attach(s.h.find("bg"), std::make_unique<OffsetProbe>()));
    for (const char* fx : {"collision", "partical1"}) {
      EXPECT_EQ(s.h.obj(fx)->particles->order, 50);
      EXPECT_TRUE(s.h.engine().particlesPlaying(s.h.find(fx)));
    }
    // With the frame run by the constructor this makes 30 frames, or half a second.
    s.h.frames(29);
    // The offset is the fractional part of the distance scrolled, so it stays from 0 up to 1;
    // after 0.5 s it is 0.125.
    const double u = s.h.engine().gameTime() * 0.25;
    EXPECT_NEAR(s.sprite("bg").textureOffset.x, u - std::floor(u), 1e-6);
    EXPECT_EQ(s.sprite("bg").textureOffset.y, 0.0f);
    int lines = 0;
    // rfind with position 0 matches only at the start of the line, and the true or false result is
    // added as 1 or 0.
    for (const std::string& l : s.h.logTexts()) lines += l.rfind("X1 :", 0) == 0;
    EXPECT_EQ(lines, 30);  // one a frame
    const std::string last = s.h.logTexts().back();
    ASSERT_EQ(last.rfind("X1 :", 0), 0u);
    EXPECT_NEAR(std::stod(last.substr(4)), 0.125, 1e-6);  // 30 frames of 1/60 s at 0.25 a second

    // The offset expected back after scrolling, whichever way the component stops.
    const Vec2 found{0.3f, 0.1f};
    switch (c.way) {
      case Way::disabled:
        bg->setEnabled(false);
        s.h.frames(1);
        EXPECT_EQ(s.sprite("bg").textureOffset, found);
        break;
      case Way::removed:
        s.h.engine().remove(bg);
        s.h.frames(1);
        EXPECT_EQ(s.sprite("bg").textureOffset, found);
        break;
      case Way::sceneLeft: {
        // Starts at a value unlike the expected one, so the check fails if the probe is never
        // called.
        Vec2 seen{-1, -1};
        probe->onGone = [&](Vec2 v) { seen = v; };
        ASSERT_TRUE(s.h.engine().loadScene(kEmpty));
        EXPECT_EQ(seen, found);
        break;
      }
    }
  }
}

}  // namespace
}  // namespace bah::test
