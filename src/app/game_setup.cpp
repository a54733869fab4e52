#include "app/game_setup.hpp"

#include <filesystem>

#include "app/options.hpp"
#include "platform/engine.hpp"

#ifndef BAH_ASSETS_DIR
#define BAH_ASSETS_DIR "assets"
#endif

namespace bah {

void registerGame(Registry& r) {
  registerShell(r);
  registerInteraction(r);
  registerScenes(r);
  registerAds(r);
}

bool setupEngine(Engine& e, const Options& o, const std::string& defaultSettingsPath) {
  registerGame(e.registry());
  if (!o.logJson.empty() && !e.log().openJson(o.logJson)) {
    e.log().error(o.logJson + ": cannot open for writing (--log-json)");
    return false;
  }
  if (!o.trace.empty() && !e.trace().openJson(o.trace)) {
    e.log().error(o.trace + ": cannot open for writing (--trace)");
    return false;
  }
  e.settings().open(o.settings.empty() ? defaultSettingsPath : o.settings, &e.log());
  e.random().reseed(o.seed);
  e.tweens().shakeSeed = static_cast<std::uint32_t>(o.seed * 2654435761u + 1);
  return !e.failed();
}

std::string findAssets(const Options& o, const char* argv0) {
  if (!o.assets.empty()) return o.assets;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::weakly_canonical(fs::path(argv0), ec);
  for (fs::path p : {exe.parent_path() / "assets", exe.parent_path().parent_path() / "assets"})
    if (fs::is_directory(p / "scenes", ec)) return p.string();
  return BAH_ASSETS_DIR;
}

}  // namespace bah
