#include "ads/mob_ads_network.hpp"
#include "engine/registry.hpp"
#include "scenes/button_scene.hpp"
#include "scenes/scenes.hpp"

namespace bah {

// First thing at the start; the chain does not wait for the ad.
void scene6::beforeChain() {
  if (auto* ads = MobAdsNetwork::instance(engine())) ads->ShowInterstitial();
}

void registerScene6(Registry& r) { r.add<scene6>(); }

}  // namespace bah
