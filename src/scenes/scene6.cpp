#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene6(Registry& /*r*/) {}

}  // namespace bah
