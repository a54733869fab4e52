#pragma once
#include "engine/engine.hpp"

namespace bah {

// Keeps the object it sits on (the menu's "bgsound") alive across scene loads,
// so its music is not cut off, and keeps exactly one such object: a copy that
// comes with a later load of the menu goes at the end of its first frame.
class BgSoundController final : public Component {
  BAH_COMPONENT(BgSoundController)
 public:
  // The keeper of this run, or none before the first one is set up.
  static BgSoundController* Instance(Engine& e);

  void awake() override;
  void onDestroy() override;
};

}  // namespace bah
