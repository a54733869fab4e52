// Bytes as a scene file through the real loader, with every component type
// of the game registered and the game's own assets folder to look files up in.
// Any input must give a scene or one non-empty error line; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/game_setup.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "engine/scene_loader.hpp"

namespace {

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "fuzz_scene: %s\n", what.c_str());
  std::abort();
}

struct Game {
  bah::Registry registry;
  bah::ParticleSystem particles;
  bah::SceneLoader loader{BAH_ASSETS_DIR};

  Game() {
    bah::registerGame(registry);
    std::string full, error;
    if (!loader.resolve("particles.json", full) || !particles.loadPresets(full, error)) fault(error);
    if (!loader.loadTexts(error)) fault(error);  // the game's words, as a text part names them
  }
};

// A scene that loaded names only files inside the assets folder.
void checkFile(const bah::SceneLoader& loader, const std::string& folder, const std::string& name) {
  std::string full;
  if (name.find('\0') != std::string::npos || !loader.resolve(folder + "/" + name, full))
    fault("accepted a file outside the assets folder: " + name);
}

void checkFiles(const bah::SceneLoader& loader, const bah::ObjectDef& def) {
  const bah::Object& o = def.object;
  if (o.sprite && !o.sprite->picture.empty()) checkFile(loader, "sprites", o.sprite->picture);
  if (o.sound) checkFile(loader, "sounds", o.sound->clip);
  for (const auto& child : def.children) checkFiles(loader, child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Game game;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto scene = game.loader.parseText(text, "scenes/fuzz.json", game.registry, game.particles, error);
  if (scene) {
    for (const auto& o : scene->objects) checkFiles(game.loader, o);
  } else {
    if (error.empty()) fault("failed without an error line");
    if (error.find_first_of("\r\n") != std::string::npos) fault("the error spans lines: " + error);
  }
  return 0;
}
