#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene7(Registry& /*r*/) {}

}  // namespace bah
