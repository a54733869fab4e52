#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene8(Registry& /*r*/) {}

}  // namespace bah
