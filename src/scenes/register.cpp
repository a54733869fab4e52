/*
 * Passes one registry through the ten scenes' own register functions, in scene order, and adds no
 * type directly.
 */
#include "scenes/register.hpp"

#include "engine/registry.hpp"
#include "scenes/scenes.hpp"

namespace bah {

void registerScenes(Registry& r) {
  registerScene1(r);
  registerScene2(r);
  registerScene3(r);
  registerScene4(r);
  registerScene5(r);
  registerScene6(r);
  registerScene7(r);
  registerScene8(r);
  registerScene9(r);
  registerScene10(r);
}

}  // namespace bah
