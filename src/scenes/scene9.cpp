#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene9(Registry& /*r*/) {}

}  // namespace bah
