#include "adsdk/ads_sim.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// What an ad raised, in order, as "loaded", "failed: message", ...
struct Heard {
  std::vector<std::string> events;
  void on(InterstitialAd& ad) {
    ad.loaded.subscribe(this, [this] { events.push_back("loaded"); });
    ad.failedToLoad.subscribe(this, [this](const std::string& m) { events.push_back("failed: " + m); });
    ad.opening.subscribe(this, [this] { events.push_back("opening"); });
    ad.closed.subscribe(this, [this] { events.push_back("closed"); });
  }
  void on(RewardedAd& ad) {
    ad.loaded.subscribe(this, [this] { events.push_back("loaded"); });
    ad.opening.subscribe(this, [this] { events.push_back("opening"); });
    ad.earnedReward.subscribe(this, [this](const Reward&) { events.push_back("reward"); });
    ad.failedToShow.subscribe(this, [this](const std::string& m) { events.push_back("failed to show: " + m); });
    ad.closed.subscribe(this, [this] { events.push_back("closed"); });
  }
};

void run(AdsSim& sim, double seconds) {
  for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) sim.update(kFrame);
}

void initialise(AdsSim& sim) {
  sim.initialize({});
  run(sim, sim.settings().latency + kFrame);
  ASSERT_TRUE(sim.initialized());
}

TEST(AdsSim, OutcomesArriveAfterTheLatencyFromUpdateOnly) {
  AdsSim sim({.latency = 0.5});
  bool done = false;
  sim.initialize([&] { done = true; });
  EXPECT_FALSE(done) << "never inside the call";
  run(sim, 0.5 - kFrame);
  EXPECT_FALSE(done);
  run(sim, kFrame);
  EXPECT_TRUE(done);

  auto ad = sim.createInterstitial("unit");
  Heard heard;
  heard.on(*ad);
  ad->load({});
  sim.update(0);
  EXPECT_TRUE(heard.events.empty());
  run(sim, 0.5 - kFrame);
  EXPECT_FALSE(ad->isLoaded());
  run(sim, kFrame);
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(heard.events, std::vector<std::string>{"loaded"});
}

TEST(AdsSim, LoadFailures) {
  struct Case {
    const char* name;
    AdsSimSettings::Fail fail;
    int every;
    std::vector<bool> loaded;  // outcome of loads 1, 2, 3, 4
  };
  const Case cases[] = {
      {"never", AdsSimSettings::Fail::never, 0, {true, true, true, true}},
      {"always", AdsSimSettings::Fail::always, 0, {false, false, false, false}},
      {"every 2nd", AdsSimSettings::Fail::everyNth, 2, {true, false, true, false}},
      {"every 3rd", AdsSimSettings::Fail::everyNth, 3, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsSim sim({.latency = 0, .fail = c.fail, .failEvery = c.every, .failMessage = "no fill"});
    initialise(sim);
    std::vector<bool> loaded;
    for (int i = 0; i < 4; ++i) {
      auto ad = sim.createRewardedAd("unit");
      std::string failure;
      ad->failedToLoad.subscribe(&failure, [&](const std::string& m) { failure = m; });
      ad->load({});
      sim.update(kFrame);
      loaded.push_back(ad->isLoaded());
      EXPECT_EQ(failure, ad->isLoaded() ? "" : "no fill");
    }
    EXPECT_EQ(loaded, c.loaded);
  }
}

TEST(AdsSim, OfflineFirstThenOnline) {
  AdsSim sim({.offlineUntil = 10, .latency = 0.5});
  bool done = false;
  sim.initialize([&] { done = true; });
  run(sim, 9);
  EXPECT_EQ(sim.network(), Reachability::none);
  EXPECT_FALSE(done) << "initialisation waits for the network";
  auto early = sim.createBanner("unit", AdSize::smartBanner, AdPosition::top);
  std::string failure;
  early->failedToLoad.subscribe(&failure, [&](const std::string& m) { failure = m; });
  early->load({});
  sim.update(kFrame);
  EXPECT_FALSE(failure.empty()) << "no load before initialisation";
  EXPECT_FALSE(sim.onScreen({1280, 720}).banner);

  while (sim.network() == Reachability::none) sim.update(kFrame);
  EXPECT_NEAR(sim.time(), 10, kFrame);
  run(sim, 0.5 - kFrame);
  EXPECT_FALSE(done);
  run(sim, kFrame);
  EXPECT_TRUE(done);

  sim.settings().network = Reachability::none;  // offline again: loads are refused at once
  auto ad = sim.createInterstitial("unit");
  Heard heard;
  heard.on(*ad);
  ad->load({});
  sim.update(kFrame);
  EXPECT_EQ(heard.events, std::vector<std::string>{"failed: Network error: no connection (simulated)"});
  EXPECT_EQ(sim.loadsSent(), 0);
}

TEST(AdsSim, BannerStripAtTheTopOnceLoaded) {
  AdsSim sim({.latency = 0});
  initialise(sim);
  auto b = sim.createBanner("unit", AdSize::smartBanner, AdPosition::top);
  b->hide();  // hidden before it loaded: a loaded banner shows itself
  b->load({});
  EXPECT_FALSE(sim.onScreen({1280, 720}).banner);
  sim.update(kFrame);
  AdsOnScreen s = sim.onScreen({1280, 720});
  ASSERT_TRUE(s.banner);
  EXPECT_FLOAT_EQ(s.bannerRect.x, 0);
  EXPECT_FLOAT_EQ(s.bannerRect.y, 0);
  EXPECT_FLOAT_EQ(s.bannerRect.w, 1280);
  EXPECT_FLOAT_EQ(s.bannerRect.h, 50);
  EXPECT_FLOAT_EQ(sim.onScreen({2560, 1440}).bannerRect.h, 90);
  EXPECT_FALSE(sim.blocksGame()) << "a banner never holds the game";
  b->hide();
  EXPECT_FALSE(sim.onScreen({1280, 720}).banner);
  b->show();
  EXPECT_TRUE(sim.onScreen({1280, 720}).banner);
  b->destroy();
  EXPECT_FALSE(sim.onScreen({1280, 720}).banner);
}

TEST(AdsSim, InterstitialClosesOnItsCloseButton) {
  AdsSim sim({.latency = 0});
  initialise(sim);
  auto ad = sim.createInterstitial("unit");
  Heard heard;
  heard.on(*ad);
  ad->load({});
  sim.update(kFrame);
  ad->show();
  EXPECT_TRUE(sim.blocksGame());
  EXPECT_FALSE(ad->isLoaded()) << "one show per load";
  const AdsOnScreen s = sim.onScreen({1280, 720});
  EXPECT_EQ(s.fullScreen, AdsOnScreen::FullScreen::interstitial);
  EXPECT_GT(s.closeRect.w, 40);

  sim.update(kFrame);
  sim.tap({640, 360});  // the middle is not the way out
  sim.update(kFrame);
  EXPECT_TRUE(sim.blocksGame());
  sim.tap({s.closeRect.x + s.closeRect.w / 2, s.closeRect.y + s.closeRect.h / 2});
  EXPECT_FALSE(sim.blocksGame());
  EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "opening"})) << "closed comes from update";
  sim.update(kFrame);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST(AdsSim, RewardedGrantsAfterItsCountdownAndCanBeClosedEarly) {
  struct Case {
    const char* name;
    double closeAfter;  // seconds on screen
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"watched to the end", 6, {"loaded", "opening", "reward", "closed"}},
      {"closed just before the reward", 5 - 2 * kFrame, {"loaded", "opening", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsSim sim({.latency = 0, .rewardSeconds = 5});
    initialise(sim);
    auto ad = sim.createRewardedAd("unit");
    Heard heard;
    heard.on(*ad);
    ad->load({});
    sim.update(kFrame);
    ad->show();
    run(sim, c.closeAfter);
    EXPECT_TRUE(sim.blocksGame());
    const AdsOnScreen s = sim.onScreen({1280, 720});
    EXPECT_EQ(s.fullScreen, AdsOnScreen::FullScreen::rewarded);
    EXPECT_EQ(s.rewardGranted, c.events.size() == 4);
    sim.tap({s.closeRect.x + 1, s.closeRect.y + 1});
    sim.update(kFrame);
    EXPECT_FALSE(sim.blocksGame());
    EXPECT_EQ(heard.events, c.events);
  }

  AdsSim sim({.latency = 0});
  initialise(sim);
  auto ad = sim.createRewardedAd("unit");
  Heard heard;
  heard.on(*ad);
  ad->show();  // not loaded
  EXPECT_FALSE(sim.blocksGame());
  sim.update(kFrame);
  EXPECT_EQ(heard.events, std::vector<std::string>{"failed to show: Ad is not ready (simulated)"});
}

// The whole road on the engine's loop: the banner appears only after
// initialisation, a shown interstitial holds the game until its close button
// is tapped, and the close moves the rotation on.
TEST(AdsSim, DrivesTheManagerThroughTheEngine) {
  test::Harness h(BAH_FIXTURES_DIR "/ads");
  auto owned = std::make_unique<AdsSim>(AdsSimSettings{.latency = 0.5});
  AdsSim& sim = *owned;
  plugInAds(h.engine(), std::move(owned));
  ASSERT_TRUE(h.engine().loadScene(0));
  h.frames(1);
  MobAdsNetwork& ads = *MobAdsNetwork::instance(h.engine());
  ads.InitializeAds();
  h.seconds(0.4);
  EXPECT_FALSE(ads.initialized);
  EXPECT_FALSE(sim.onScreen({1280, 720}).banner) << "nothing at launch";
  h.seconds(0.7);
  EXPECT_TRUE(ads.initialized);
  EXPECT_TRUE(sim.onScreen({1280, 720}).banner);
  ads.HideBanner();
  EXPECT_FALSE(sim.onScreen({1280, 720}).banner);

  ads.ShowInterstitial();
  h.frames(1);
  ASSERT_TRUE(sim.blocksGame());
  const double frozen = h.engine().gameTime();
  h.frames(30);
  EXPECT_EQ(h.engine().gameTime(), frozen);
  const ScreenRect close = sim.onScreen({1280, 720}).closeRect;
  const Vec2 at{close.x + close.w / 2, close.y + close.h / 2};
  h.engine().pointerDown(at);
  h.engine().pointerUp(at);
  h.frames(2);
  EXPECT_FALSE(sim.blocksGame());
  EXPECT_GT(h.engine().gameTime(), frozen);
  EXPECT_EQ(ads.interstitialCounter, 1);
  const auto logs = h.logTexts();
  EXPECT_NE(std::find(logs.begin(), logs.end(), "HandleInterstitialClosed event received"), logs.end());
}

TEST(AdsSim, CommandLineSwitches) {
  struct Case {
    const char* network;
    const char* fail;
    bool ok;
    double offlineUntil;
    AdsSimSettings::Fail mode;
    int every;
  };
  const Case cases[] = {
      {"online", "never", true, 0, AdsSimSettings::Fail::never, 0},
      {"offline", "always", true, AdsSimSettings::kForever, AdsSimSettings::Fail::always, 0},
      {"flaky", "3", true, 10, AdsSimSettings::Fail::everyNth, 3},
      {"online", "3x", false, 0, AdsSimSettings::Fail::never, 0},
      {"sometimes", "never", false, 0, AdsSimSettings::Fail::never, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.network) + " " + c.fail);
    test::Harness h(BAH_FIXTURES_DIR "/ads", false);
    Options o;
    o.adsNetwork = c.network;
    o.adsFail = c.fail;
    o.adsLatency = 0.25;
    ASSERT_EQ(setupEngine(h.engine(), o, ""), c.ok);
    if (!c.ok) continue;
    auto* sim = dynamic_cast<AdsSim*>(h.engine().service<AdsSdk>());
    ASSERT_NE(sim, nullptr);
    EXPECT_EQ(sim->settings().offlineUntil, c.offlineUntil);
    EXPECT_EQ(sim->settings().fail, c.mode);
    EXPECT_EQ(sim->settings().failEvery, c.every);
    EXPECT_EQ(sim->settings().latency, 0.25);
  }
}

}  // namespace
}  // namespace bah
