#pragma once
#include <array>
#include <string_view>

#include "engine/script.hpp"
#include "state/game_manager.hpp"

namespace bah {

// How one building scene ends: its row of the scene table.
struct SceneEnd {
  bool stopTruckSound = false;  // extra action at the head of `next`
  bool btnmove = false;         // then run `btnmove` (the button scenes)
  Vec2 nextAt{};                // where the "next" button flies in
  std::string_view praise{};
  std::array<std::string_view, 4> particles{};  // empty names are skipped
  bool ssdd = false;                            // reset the painting state first
};

// The row of building scene script 1 … 10; null for a script without one.
const SceneEnd* sceneEnd(int scene);

// What every building scene script shares: the orientation lock each frame
// and the end of scene (`next`, `particles`, `play`) driven by its row.
class SceneScript : public Script {
 public:
  void update() override { engine().lockLandscapeLeft(); }
  void next();
  void particles();
  void play();

 protected:
  virtual int sceneNumber() const = 0;
  GameManager& gm() { return GameManager::instance(engine()); }

 private:
  const SceneEnd& end();  // its row (one error line and a plain end when it has none)
  bool endMissingSaid_ = false;
};

// The steps every building scene registers besides its own.
#define BAH_SCENE_END_STEPS(Class) BAH_STEP(Class, next), BAH_STEP(Class, particles), BAH_STEP(Class, play)

}  // namespace bah
