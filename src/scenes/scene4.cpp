#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene4(Registry& /*r*/) {}

}  // namespace bah
