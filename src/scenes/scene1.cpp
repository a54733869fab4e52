#include "platform/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene1(Registry& /*r*/) {}

}  // namespace bah
