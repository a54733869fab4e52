/*
 * Makes the two ads component types known to the registry.
 */
#include "ads/register.hpp"

#include "ads/mob_ads_network.hpp"
#include "engine/registry.hpp"

namespace bah {

void registerAds(Registry& r) {
  r.add<MobAdsNetwork>();
  r.add<AdsCallingDemo>();
}

}  // namespace bah
