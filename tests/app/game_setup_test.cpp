#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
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

}  // namespace
}  // namespace bah::test
