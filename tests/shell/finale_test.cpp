#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "shell/shell_checks.hpp"
#include "shell/store.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kButtonsLive = 3.5;  // 1.5 s wait, then two 1 s moves

struct Finale {
  Harness h;
  Finger finger{h};
  bool open() { return h.engine().loadScene(11); }
  void runTo(double t) {
    while (h.engine().gameTime() + 1e-6 < t && h.engine().sceneIndex() == 11) h.frames(1);
  }
  // What a tap on each button does, as the player would notice it.
  bool acted() {
    return h.engine().sceneIndex() != 11 || !h.device().urls.empty() || h.ran("home") || h.ran("replay") ||
           h.ran("rateUs");
  }
};

struct TapCase {
  const char* button;
  double at;  // game seconds after the finale loaded; the button is on screen then
};

TEST(FinaleTest, TapsBeforeTheLastButtonLandsDoNothing) {
  const TapCase cases[] = {{"home", 2.6}, {"home", 3.4}, {"replay", 3.3}};
  for (const TapCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " at " << c.at << " s");
    Finale f;
    ASSERT_TRUE(f.open());
    f.runTo(c.at);
    ASSERT_GT(f.h.pos(c.button).y, -3.0f) << "the button should be on screen";
    f.finger.tap(c.button);
    EXPECT_FALSE(f.acted());
    EXPECT_FALSE(f.h.ran("step3"));
  }
}

TEST(FinaleTest, TapsAfterTheLastButtonLandsAct) {
  struct Case {
    const char* button;
    double at;
    int loads;  // -1: stays in the finale
  };
  const Case cases[] = {{"home", 3.6, 0}, {"replay", 3.6, 1}, {"rateUs", 4.0, -1}, {"home", 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.button << " at " << c.at << " s");
    Finale f;
    f.h.engine().settings().setInt("GrownUpsGate", 0);  // the one-tap link, as with the gate off
    ASSERT_TRUE(f.open());
    f.runTo(c.at);
    f.finger.tap(c.button);
    EXPECT_TRUE(f.h.ran(c.button));
    if (c.loads >= 0) {
      EXPECT_EQ(f.h.engine().sceneIndex(), c.loads);
      EXPECT_TRUE(f.h.device().urls.empty());
    } else {
      EXPECT_EQ(f.h.engine().sceneIndex(), 11);
      EXPECT_EQ(f.h.device().urls, std::vector<std::string>{storePageUrl()});
      // The finale goes on and its buttons still answer.
      f.runTo(c.at + 2);
      f.finger.tap("home");
      EXPECT_EQ(f.h.engine().sceneIndex(), 0);
    }
  }
}

TEST(FinaleTest, ChainTimesCheerAndBurst) {
  Finale f;
  ASSERT_TRUE(f.open());
  f.runTo(6);
  // Times from the scene's start, the frame that disabled the buttons.
  const double start = f.h.events("button").at(0).t;
  EXPECT_NEAR(f.h.stepTime("step1") - start, 1.5, 1e-3);
  EXPECT_NEAR(f.h.stepTime("step2") - start, 2.5, 2 * kFrame + 1e-3);
  EXPECT_NEAR(f.h.stepTime("step3") - start, kButtonsLive, 3 * kFrame + 1e-3);
  std::vector<std::string> burst;
  for (auto& e : f.h.engine().trace().events())
    if ((e.event == "sound" && e.str("object") == "yeee") || e.event == "particles") {
      EXPECT_NEAR(e.t, f.h.stepTime("step3"), 1e-6);
      burst.push_back(e.str("object"));
    }
  EXPECT_EQ(burst, (std::vector<std::string>{"yeee", "pr1", "pr2", "pr3", "pr4"}));
  const struct {
    const char* name;
    float x;
  } landed[] = {{"home", 0}, {"replay", -1.45f}, {"rateUs", 1.47f}};
  for (auto& b : landed) {
    EXPECT_NEAR(f.h.pos(b.name).x, b.x, 1e-3) << b.name;
    EXPECT_NEAR(f.h.pos(b.name).y, 1.02f, 1e-3) << b.name;
  }
}

TEST(FinaleTest, OffersTheInterstitialAtOneAndAHalfSeconds) {
  Harness h;
  plugInAds(h.engine(), std::make_unique<AdsSim>());
  ASSERT_TRUE(h.engine().loadScene(0));  // brings the ads manager
  MobAdsNetwork* ads = MobAdsNetwork::instance(h.engine());
  ASSERT_TRUE(ads);
  ASSERT_TRUE(h.until([&] { return ads->initialized && ads->interstitial; }, 5));
  h.seconds(1);  // the first interstitial has loaded
  ASSERT_TRUE(h.engine().loadScene(11));
  const double t0 = h.engine().gameTime();
  ASSERT_TRUE(h.until(
      [&] {
        auto ads = h.events("ads");
        return !ads.empty() && ads.back().str("call") == "ShowInterstitial";
      },
      3));
  EXPECT_NEAR(h.engine().gameTime() - t0, 1.5, kFrame + 1e-3);
  EXPECT_NEAR(h.stepTime("step1"), h.engine().gameTime(), 1e-6);
}

using Paint = GameManager::Paint;

// The paint layers over each wall of the finale's house, as scene 10 names
// its colours: green, blue, red.
constexpr const char* kLayers[2][3] = {{"wall1green", "wall1blue", "wall1red"},
                                       {"wall2green", "wall2blue", "wall2red"}};
constexpr Paint kLayerPaint[3] = {Paint::green, Paint::blue, Paint::red};

// What each wall shows: the layer of its colour and no other; bare shows none.
void expectWalls(Harness& h, Paint wall1, Paint wall2) {
  const Paint walls[2] = {wall1, wall2};
  for (int w = 0; w < 2; ++w) {
    for (int k = 0; k < 3; ++k) {
      const Object* layer = h.obj(kLayers[w][k]);
      ASSERT_TRUE(layer && layer->sprite) << kLayers[w][k];
      EXPECT_EQ(layer->sprite->color.a, walls[w] == kLayerPaint[k] ? 1 : 0) << kLayers[w][k];
    }
  }
}

TEST(FinaleTest, TheHouseWearsTheColourEachWallWasFinishedIn) {
  const struct {
    const char* name;
    Paint wall1, wall2;
  } cases[] = {
      {"never painted: the first colours", Paint::bare, Paint::bare},
      {"one colour", Paint::red, Paint::red},
      {"a colour each", Paint::blue, Paint::green},
      {"the first wall only", Paint::green, Paint::bare},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Finale f;
    GameManager& gm = GameManager::instance(f.h.engine());
    gm.wall1 = c.wall1;
    gm.wall2 = c.wall2;
    ASSERT_TRUE(f.open());
    f.h.frames(1);
    expectWalls(f.h, c.wall1, c.wall2);
    // The painting state scene 10 clears before the finale plays no part.
    EXPECT_EQ(gm.bb + gm.gg + gm.rr, 0);
  }
}

// Home and replay both start a new house: the next finale shows it bare
// until scene 10 paints it again.
TEST(FinaleTest, LeavingStartsANewHouseInItsFirstColours) {
  const struct {
    const char* button;
    int loads;
  } cases[] = {{"replay", 1}, {"home", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    Finale f;
    GameManager& gm = GameManager::instance(f.h.engine());
    gm.wall1 = Paint::blue;
    gm.wall2 = Paint::red;
    ASSERT_TRUE(f.open());
    f.runTo(kButtonsLive + 0.1);
    expectWalls(f.h, Paint::blue, Paint::red);
    f.finger.tap(c.button);
    ASSERT_TRUE(f.h.untilScene(c.loads, 1));
    EXPECT_EQ(gm.wall1, Paint::bare);
    EXPECT_EQ(gm.wall2, Paint::bare);
    ASSERT_TRUE(f.open());
    f.h.frames(1);
    expectWalls(f.h, Paint::bare, Paint::bare);
  }
}

TEST(FinaleTest, RunsWithoutAnAdsManager) {
  Finale f;
  ASSERT_TRUE(f.open());
  ASSERT_EQ(MobAdsNetwork::instance(f.h.engine()), nullptr);
  f.runTo(4);
  EXPECT_TRUE(f.h.ran("step3"));
}

// The rate star rests clear of home by half a world unit between drawn
// edges, even with both at the top of their pulse, at 16:9 and 4:3; a tap
// just beside home reaches neither, and the star still takes a fingertip.
TEST(FinaleTest, RateRestsClearOfHome) {
  for (const Viewport screen : {Viewport{1280, 720}, Viewport{1024, 768}}) {
    SCOPED_TRACE(::testing::Message() << screen.width << "x" << screen.height);
    Finale f;
    f.h.engine().setViewport(screen);
    f.h.engine().settings().setInt("GrownUpsGate", 0);
    ASSERT_TRUE(f.open());
    f.runTo(kButtonsLive + 1.1);  // the star has landed
    const Vec3 home = f.h.pos("home"), rate = f.h.pos("rateUs");
    ASSERT_NEAR(rate.y, home.y, 1e-3);
    for (const float pulse : {1.0f, 1.1f}) {
      const float edges = pulse * (f.h.obj("home")->sprite->size.x + f.h.obj("rateUs")->sprite->size.x) * 0.5f;
      EXPECT_GE(std::abs(rate.x - home.x) - edges, 0.5f - 1e-4f) << "at scale " << pulse;
    }
    const float homeEdge = home.x + f.h.obj("home")->sprite->size.x * 0.55f;
    f.finger.tapAt({homeEdge + 0.05f, home.y, 0});
    EXPECT_FALSE(f.acted()) << "a tap just beside home";
    f.finger.tapAt({rate.x - Engine::kMinTouchSide * 0.5f + 0.02f, rate.y, 0});
    EXPECT_EQ(f.h.device().urls.size(), 1u) << "the star's fingertip-wide touch";
  }
}

}  // namespace
}  // namespace bah::test
