#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene3(Registry& /*r*/) {}

}  // namespace bah
