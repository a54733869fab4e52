#include "app/game_setup.hpp"
#include "platform/registry.hpp"

namespace bah {

void registerAds(Registry& /*r*/) {}

}  // namespace bah
