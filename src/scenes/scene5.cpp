#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene5(Registry& /*r*/) {}

}  // namespace bah
