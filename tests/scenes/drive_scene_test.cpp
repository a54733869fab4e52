#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

#include "common/harness.hpp"
#include "scenes/truck_chain.hpp"

namespace bah::test {
namespace {

using namespace truck;

// The chain's numbers, shared by both twins.
constexpr float kTruckX = 17, kTruckY = -1.16f, kTruckSpeed = 3;
constexpr float kPanX = 4.79f, kPanY = 0, kPanSpeed = 3;
constexpr double kPanDelay = 3;
constexpr float kNextX = 8.01f, kNextY = -0.96f;

struct DriveCase {
  const char* name;
  int scene;
  int loads;  // what `play` loads: the only difference between the twins
};
// Cases print by name in test output, not as raw bytes.
void PrintTo(const DriveCase& c, std::ostream* os) { *os << c.name; }

class DriveSceneTest : public ::testing::TestWithParam<DriveCase> {
 protected:
  Harness h;
  Finger finger{h};
};

TEST_P(DriveSceneTest, PlaythroughFromLoadToNextScene) {
  const DriveCase c = GetParam();
  ASSERT_TRUE(h.engine().loadScene(c.scene));
  const Vec3 camera0 = h.pos("stageCamera");
  const double drive = moveTime(h, "truck", kTruckX, kTruckY, kTruckSpeed);
  const double pan = moveTime(h, "stageCamera", kPanX, kPanY, kPanSpeed);
  // The scene must show a drive the pan can follow, not a truck already there.
  ASSERT_GT(drive, kPanDelay + pan);

  h.frames(1);  // the scene start
  const double t0 = h.engine().gameTime();
  Track truck{"truck"}, camera{"stageCamera"};
  ASSERT_TRUE(h.until(
      [&] {
        truck.sample(h);
        camera.sample(h);
        return h.ran("next");
      },
      30));

  // The speeds decide, not the times written beside them (20 s and 3 s).
  EXPECT_NEAR(truck.firstAtX(kTruckX) - t0, drive, kTolerance);
  EXPECT_NEAR(truck.atTime(t0 + 1).x - truck.atTime(t0).x, kTruckSpeed, 0.01);
  EXPECT_NEAR(h.pos("truck").y, kTruckY, 1e-4);
  // The pan waits 3 s whatever the truck does, then follows at 3 units a second.
  EXPECT_EQ(camera.atTime(t0 + kPanDelay - kFrame).x, camera0.x);
  EXPECT_NEAR(camera.firstAtX(kPanX) - t0, kPanDelay + pan, kTolerance);
  EXPECT_NEAR(camera.atTime(t0 + kPanDelay + 1).x - camera.atTime(t0 + kPanDelay).x, kPanSpeed, 0.01);
  EXPECT_NEAR(h.pos("stageCamera").y, kPanY, 1e-4);

  h.seconds(1);
  EXPECT_NEAR(h.pos("next").x, kNextX, 1e-4);
  EXPECT_NEAR(h.pos("next").y, kNextY, 1e-4);
  for (const char* wheel : {"t1", "t2", "t3", "t4"}) EXPECT_NEAR(turned(h, wheel, 0.1), -36, 0.5) << wheel;

  finger.tap("next");
  const double tPlay = h.engine().gameTime() - t0;
  ASSERT_TRUE(h.untilScene(c.loads, 1));

  expectBeats(beatsOf(h, c.scene, t0), {
                                           {"step step1", 0},
                                           {"sound trucksound play", 0},
                                           {"step step2", kPanDelay},
                                           {"step next", drive},
                                           {"sound trucksound stop", drive},
                                           {"step particles", drive},
                                           {"sound goodsound play", drive},
                                           {"particles center start", drive},
                                           {"step play", tPlay},
                                           {"sound click play", tPlay},
                                           {"load_scene " + std::to_string(c.loads), tPlay},
                                       });
  EXPECT_TRUE(h.logTexts().empty());
  EXPECT_TRUE(h.errors().empty());
}

// The pan is a delayed step of its own: a truck held up on the way does not
// hold the camera back, and "next" stays out of sight while the truck is away.
TEST_P(DriveSceneTest, PanKeepsItsTimeWhenTheTruckIsHeldUp) {
  const DriveCase c = GetParam();
  ASSERT_TRUE(h.engine().loadScene(c.scene));
  const double pan = moveTime(h, "stageCamera", kPanX, kPanY, kPanSpeed);
  h.frames(1);
  const double t0 = h.engine().gameTime();
  h.seconds(1);
  h.engine().tweens().stop(h.find("truck"));
  bool nextSeen = false;
  h.until(
      [&] {
        const Vec3 n = h.pos("next"), cam = h.pos("stageCamera");
        nextSeen |= std::abs(n.x - cam.x) < 6.4f + 0.7f && std::abs(n.y - cam.y) < 3.6f + 0.7f;
        return false;
      },
      kPanDelay + pan + 2);
  EXPECT_NEAR(h.stepTime("step2") - t0, kPanDelay, kTolerance);
  EXPECT_NEAR(h.pos("stageCamera").x, kPanX, 1e-4);
  EXPECT_FALSE(h.ran("next"));
  EXPECT_FALSE(nextSeen);
}

INSTANTIATE_TEST_SUITE_P(Twins, DriveSceneTest, ::testing::Values(DriveCase{"scene2", 2, 3}, DriveCase{"scene4", 4, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bah::test
