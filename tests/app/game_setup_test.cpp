#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "common/harness.hpp"

namespace bah::test {
namespace {

// The plugged-in simulated SDK answers for the network, so the ads manager
// sees the same network as the SDK it asks; unplugged, the device answers.
TEST(PlugInAds, TheSimulatedNetworkIsTheEnginesUntilUnplugged) {
  struct Case {
    std::string name;
    AdsSimSettings sim;
    Reachability want;
  };
  const Case cases[] = {
      {"online", {.network = Reachability::carrier}, Reachability::carrier},
      {"offline", {.offlineUntil = AdsSimSettings::kForever}, Reachability::none},
  };
  for (const Case& c : cases) {
    Harness h(BAH_FIXTURES_DIR "/engine", false);
    h.device().network = Reachability::localNetwork;
    plugInAds(h.engine(), std::make_unique<AdsSim>(c.sim));
    EXPECT_EQ(h.engine().reachability(), c.want) << c.name;
    EXPECT_EQ(h.engine().overlay(), h.engine().service<AdsSdk>()) << c.name;
    plugInAds(h.engine(), nullptr);
    EXPECT_EQ(h.engine().reachability(), Reachability::localNetwork) << c.name;
    EXPECT_EQ(h.engine().overlay(), nullptr) << c.name;
    EXPECT_EQ(h.engine().service<AdsSdk>(), nullptr) << c.name;
  }
}

// What the run makes in code rather than in a scene file (the child's guide,
// the street) names pictures and sounds the asset check never sees: each is there.
TEST(SetupEngine, EveryPictureAndSoundItsOwnObjectsNameIsThere) {
  Harness h(BAH_ASSETS_DIR, false);
  ASSERT_TRUE(setupEngine(h.engine(), Options{}, ""));
  const std::filesystem::path root = BAH_ASSETS_DIR;
  int named = 0;
  h.world().forEach([&](ObjectId, Object& o) {
    if (o.sprite && !o.sprite->picture.empty()) {
      ++named;
      EXPECT_TRUE(std::filesystem::is_regular_file(root / "sprites" / o.sprite->picture)) << o.name;
    }
    if (o.sound) {
      ++named;
      EXPECT_TRUE(std::filesystem::is_regular_file(root / "sounds" / o.sound->clip)) << o.name;
    }
  });
  EXPECT_GE(named, 2);  // at least the hand and its "uh-oh"
}

}  // namespace
}  // namespace bah::test
