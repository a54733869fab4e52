#include "app/game_setup.hpp"
#include "platform/registry.hpp"

namespace bah {

void registerInteraction(Registry& /*r*/) {}

}  // namespace bah
