#include "shell/bg_sound_controller.hpp"

namespace bah {

namespace {
struct Keeper final : SharedBase {
  BgSoundController* instance = nullptr;
  static Keeper* create() { return new Keeper; }
};
}  // namespace

BgSoundController* BgSoundController::Instance(Engine& e) { return e.shared<Keeper>().instance; }

void BgSoundController::awake() {
  Keeper& k = engine().shared<Keeper>();
  if (k.instance && k.instance != this) {
    // The menu plays "bgsound" by name in this copy's last frame, and the
    // newest object of a name wins: silence the copy so that play is
    // inaudible while the keeper's tune goes on untouched.
    if (Object* o = object(); o && o->sound) o->sound->volume = 0;
    engine().destroy(self());
    return;
  }
  k.instance = this;
  engine().keepAcrossLoads(self());
}

void BgSoundController::onDestroy() {
  // Only when the run ends, but never leave the run pointing at a freed keeper.
  Keeper& k = engine().shared<Keeper>();
  if (k.instance == this) k.instance = nullptr;
}

}  // namespace bah
