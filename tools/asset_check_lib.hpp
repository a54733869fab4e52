#pragma once
// Checks the scene files against what the game's code looks up in them: each
// object a script, drop table or drag class finds by name, with the parts the
// lookup acts on; every button's step; every file a scene names. The building
// scenes list their names from their own tables (scenes/scene_names.hpp).
#include <functional>
#include <string>
#include <vector>

#include "engine/scene_loader.hpp"
#include "scenes/scene_names.hpp"

namespace bah {

class Registry;

namespace asset_check {

// Parts of an object, as bits, and one object a scene's code finds by name:
// the building scenes give them for themselves.
using Part = names::Part;
using enum names::Part;
using Need = names::Use;

// What the code of the scene at a build index needs; the loaded scene is
// given for needs that the scene's own component fields name.
using NeedsTable = std::function<std::vector<Need>(int buildIndex, const SceneDef& scene)>;

// The game's table: the building scenes' own lists, and the menu's and the
// finale's names, each by the scene's file (scenes/scene3.json: scene 3's).
std::vector<Need> gameNeeds(int buildIndex, const SceneDef& scene);

// Checks one loaded scene; one line per problem, "FILE: object "NAME": what".
std::vector<std::string> checkScene(const SceneDef& scene, const std::vector<Need>& needs, const SceneLoader& loader,
                                    const ParticleSystem& fx);

// Loads the build list and every scene in it through the real loader, with
// the component types in `reg`, and checks each against `needs`.
// Every table of words in texts/ beside the one shown has exactly its names:
// a language is one more file, and a file short of a name is a line.
std::vector<std::string> checkLanguages(const SceneLoader& loader);

std::vector<std::string> checkAssets(const std::string& assetsRoot, const Registry& reg, const NeedsTable& needs);

}  // namespace asset_check
}  // namespace bah
