#pragma once
// Checks the scene files against what the game's code looks up in them: each
// object a script, drop table or drag class finds by name, with the parts the
// lookup acts on; every button's step; every file a scene names.
#include <functional>
#include <string>
#include <vector>

#include "platform/scene_loader.hpp"

namespace bah {

class Registry;

namespace asset_check {

// Parts of an object, as bits.
enum Part : unsigned {
  kSprite = 1,     // colour or order set: show, hide, order, outlines, arrows
  kSound = 2,      // played or stopped
  kParticles = 4,  // started or stopped
  kButton = 8,     // enabled or disabled
  kHitArea = 16,   // pressed: draggable pieces and buttons
};

// One object a scene's code finds by name.
struct Need {
  std::string name;
  unsigned parts = 0;               // Part bits it must have
  std::string component;            // a component of this type must sit on it
  std::vector<std::string> steps;   // steps run by name on it that a script there must have
  std::string by;                   // who looks it up, for the report
};

// What the code of the scene at a build index needs; the loaded scene is
// given for needs that the scene's own component fields name.
using NeedsTable = std::function<std::vector<Need>(int buildIndex, const SceneDef& scene)>;

// The game's table, read off the scene scripts and the drop tables.
std::vector<Need> gameNeeds(int buildIndex, const SceneDef& scene);

// Checks one loaded scene; one line per problem, "FILE: object "NAME": what".
std::vector<std::string> checkScene(const SceneDef& scene, const std::vector<Need>& needs,
                                    const SceneLoader& loader, const ParticleSystem& fx);

// Loads the build list and every scene in it through the real loader, with
// the component types in `reg`, and checks each against `needs`.
std::vector<std::string> checkAssets(const std::string& assetsRoot, const Registry& reg, const NeedsTable& needs);

}  // namespace asset_check
}  // namespace bah
