#include "shell/register.hpp"

#include "engine/registry.hpp"
#include "shell/bg_sound_controller.hpp"
#include "shell/mainmenu.hpp"
#include "shell/scene11.hpp"

namespace bah {

void registerShell(Registry& r) {
  r.add<mainmenu>();
  r.add<scene11>();
  r.add<BgSoundController>();
}

}  // namespace bah
