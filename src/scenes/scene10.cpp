#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene10(Registry& /*r*/) {}

}  // namespace bah
