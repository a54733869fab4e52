#include "app/game_setup.hpp"
#include "platform/registry.hpp"

namespace bah {

void registerScenes(Registry& /*r*/) {}

}  // namespace bah
