/*
 * Makes scene5 known to the registry so it can be created.
 */
#include "engine/registry.hpp"
#include "scenes/button_scene.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene5(Registry& r) { r.add<scene5>(); }

}  // namespace bah
