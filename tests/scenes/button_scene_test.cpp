#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "scenes/truck_chain.hpp"

namespace bah::test {
namespace {

using namespace truck;

// The chain's numbers, shared by both twins.
constexpr float kBtnX = -8.38f, kBtnY = 1.25f, kBtnSpeed = 3;
constexpr float kTruckX = 17, kTruckY = -0.772f, kTruckSpeed = 3;
constexpr float kPanX = 4.79f, kPanY = 0, kPanSpeed = 3;
constexpr double kPanDelay = 3;
constexpr float kAwayX = -18.38f, kAwaySpeed = 25;
constexpr float kNextX = 8.01f, kNextY = -0.96f;

// Three of the four points where the twins differ; the fourth, scene 6's
// interstitial offer, has its own test below.
struct ButtonCase {
  const char* name;
  int scene;
  int wheels;  // "t1" … spun by the tap
  const char* praise;
  int loads;
};
// Cases print by name in test output, not as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonSceneTest : public ::testing::TestWithParam<ButtonCase> {
 protected:
  void runUntil(double t) {
    h.until([&] { return h.engine().gameTime() >= t - 1e-6; }, 60);
  }
  Harness h;
  Finger finger{h};
};

TEST_P(ButtonSceneTest, PlaythroughFromLoadToNextScene) {
  const ButtonCase c = GetParam();
  ASSERT_TRUE(h.engine().loadScene(c.scene));
  const Vec3 truck0 = h.pos("truck"), camera0 = h.pos("stageCamera");
  const double entry = moveTime(h, "btn1", kBtnX, kBtnY, kBtnSpeed);
  const double drive = moveTime(h, "truck", kTruckX, kTruckY, kTruckSpeed);
  const double pan = moveTime(h, "stageCamera", kPanX, kPanY, kPanSpeed);
  ASSERT_GT(drive, kPanDelay + pan) << "the truck should still be driving when the pan ends";

  h.frames(1);  // the scene start
  const double t0 = h.engine().gameTime();

  // Still sliding in: a tap does nothing until `step123` has enabled it.
  runUntil(t0 + entry - 0.15);
  finger.tap("btn1");
  ASSERT_TRUE(h.untilStep("step123", 5));
  EXPECT_NEAR(h.pos("btn1").x, kBtnX, 1e-4);
  EXPECT_NEAR(h.pos("btn1").y, kBtnY, 1e-4);

  // The scene waits for the tap as long as it takes, the button pulsing.
  const Vec3 pulse = h.obj("btn1")->scale;
  h.seconds(0.25);
  EXPECT_NE(h.obj("btn1")->scale, pulse);
  h.seconds(1.75);
  EXPECT_EQ(h.pos("truck"), truck0);
  finger.tap("btn1");
  const double tTap = h.engine().gameTime() - t0;
  ASSERT_TRUE(h.ran("btn1"));
  EXPECT_EQ(h.obj("btn1")->parent, h.find("stageCamera"));
  const Vec3 frozen = h.obj("btn1")->scale;

  h.seconds(1);
  finger.tap("btn1");  // disabled for good: nothing again
  EXPECT_EQ(h.obj("btn1")->scale, frozen);

  Track truck{"truck"}, camera{"stageCamera"}, button{"btn1"};
  ASSERT_TRUE(h.until(
      [&] {
        truck.sample(h);
        camera.sample(h);
        button.sample(h);
        return h.ran("next");
      },
      30));
  const double arrived = h.stepTime("next") - t0;
  EXPECT_NEAR(truck.firstAtX(kTruckX) - t0, tTap + drive, kTolerance);
  EXPECT_NEAR(h.pos("truck").y, kTruckY, 1e-4);
  // The pan waits 3 s after the tap, then goes at 3 units a second, carrying the button.
  EXPECT_EQ(camera.atTime(t0 + tTap + kPanDelay - kFrame).x, camera0.x);
  EXPECT_NEAR(camera.firstAtX(kPanX) - t0, tTap + kPanDelay + pan, kTolerance);
  EXPECT_NEAR(camera.atTime(t0 + tTap + kPanDelay + 1).x - camera.atTime(t0 + tTap + kPanDelay).x, kPanSpeed, 0.01);
  const double panEnd = t0 + tTap + kPanDelay + pan + kTolerance;
  EXPECT_NEAR(button.atTime(panEnd).x - camera.atTime(panEnd).x, kBtnX - camera0.x, 1e-3);
  EXPECT_EQ(h.obj("btn1")->scale, frozen);

  // `btnmove`: away to the left at 25 units a second.
  const double away = moveTime(h, "btn1", kAwayX, kBtnY, kAwaySpeed);
  Track leaving{"btn1"};
  ASSERT_TRUE(h.until(
      [&] {
        leaving.sample(h);
        return h.pos("btn1").x <= kAwayX + 1e-3f;
      },
      5));
  EXPECT_NEAR(leaving.firstAtX(kAwayX) - t0, arrived + away, kTolerance);

  h.seconds(1);
  EXPECT_NEAR(h.pos("next").x, kNextX, 1e-4);
  EXPECT_NEAR(h.pos("next").y, kNextY, 1e-4);
  const char* wheels[] = {"t1", "t2", "t3", "t4"};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(turned(h, wheels[i], 0.1), i < c.wheels ? -36 : 0, 0.5) << wheels[i];

  finger.tap("next");
  const double tPlay = h.engine().gameTime() - t0;
  ASSERT_TRUE(h.untilScene(c.loads, 1));

  expectBeats(beatsOf(h, c.scene, t0), {
                                           {"button btn1 off", 0},
                                           {"step step123", entry},
                                           {"button btn1 on", entry},
                                           {"step btn1", tTap},
                                           {"sound click play", tTap},
                                           {"sound trucksound play", tTap},
                                           {"button btn1 off", tTap},
                                           {"step step2", tTap + kPanDelay},
                                           {"step next", tTap + drive},
                                           {"sound trucksound stop", tTap + drive},
                                           {"step btnmove", tTap + drive},
                                           {"step particles", tTap + drive},
                                           {"sound " + std::string(c.praise) + " play", tTap + drive},
                                           {"particles center start", tTap + drive},
                                           {"step play", tPlay},
                                           {"sound click play", tPlay},
                                           {"load_scene " + std::to_string(c.loads), tPlay},
                                       });
  EXPECT_TRUE(h.logTexts().empty());
  EXPECT_TRUE(h.errors().empty());
}

INSTANTIATE_TEST_SUITE_P(Twins, ButtonSceneTest,
                         ::testing::Values(ButtonCase{"scene5", 5, 2, "wellsound", 6},
                                           ButtonCase{"scene6", 6, 4, "nicesound", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scene 6 offers an interstitial before anything else, and its chain starts in
// the same frame whether an ad shows or not.
TEST(Scene6, InterstitialOfferComesFirst) {
  struct Case {
    const char* name;
    bool adLoaded;
    const char* firstCall;
  };
  const Case cases[] = {
      {"a loaded ad is shown", true, "ads ShowInterstitial"},
      {"none loaded: one is requested for later", false, "ads CreateInterstitial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    plugInAds(h.engine(), std::make_unique<AdsSim>());
    auto* ads = h.engine().add<MobAdsNetwork>(h.world().create("ads"));
    ads->PackageName = "com.example.house";
    ads->InterstitialIds = {"interstitial-unit"};
    ads->bannerUsed = ads->rewardedAdUsed = false;
    ads->intersitialUsed = c.adLoaded;  // initialisation loads one only when used
    ads->InitializeAds();
    ASSERT_TRUE(h.until(
        [&] { return ads->initialized && (!c.adLoaded || (ads->interstitial && ads->interstitial->isLoaded())); }, 5));

    ASSERT_TRUE(h.engine().loadScene(6));
    h.frames(1);
    const double t0 = h.engine().gameTime();
    const std::vector<Beat> beats = beatsOf(h, 6, t0);
    ASSERT_GE(beats.size(), 2u);
    EXPECT_EQ(beats[0].what, c.firstCall);
    EXPECT_EQ(beats[0].t, 0);
    const auto chain =
        std::find_if(beats.begin(), beats.end(), [](const Beat& b) { return b.what == "button btn1 off"; });
    ASSERT_NE(chain, beats.end());
    EXPECT_EQ(chain->t, 0);
    EXPECT_EQ(h.engine().tweens().countOn(h.find("btn1")), 2u);  // the slide and the pulse
    EXPECT_EQ(h.engine().service<AdsSdk>()->blocksGame(), c.adLoaded);
  }
}

}  // namespace
}  // namespace bah::test
