#include "app/game_setup.hpp"
#include "platform/registry.hpp"

namespace bah {

void registerShell(Registry& /*r*/) {}

}  // namespace bah
