#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene2(Registry& /*r*/) {}

}  // namespace bah
