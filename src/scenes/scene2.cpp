/*
 * Makes scene2 known to the registry so it can be created.
 */
#include "engine/registry.hpp"
#include "scenes/drive_scene.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScene2(Registry& r) { r.add<scene2>(); }

}  // namespace bah
