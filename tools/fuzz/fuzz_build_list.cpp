// Bytes as scenes/build.json through the real loader, in a throwaway assets
// folder that holds one good scene and, beside the folder, a scene that must
// never load (also reached by a symbolic link from inside). Any input gives a
// build list whose every entry loads or fails with one line, or one non-empty
// error line; never a crash and never a file from outside the folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_setup.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "engine/scene_loader.hpp"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "fuzz_build_list: %s\n", what.c_str());
  std::abort();
}

void oneLine(const std::string& error) {
  if (error.empty()) fault("failed without an error line");
  if (error.find_first_of("\r\n") != std::string::npos) fault("the error spans lines: " + error);
}

struct Folder {
  fs::path dir, root;
  bah::Registry registry;
  bah::ParticleSystem particles;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "bah_fuzz_build_list_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) fault("cannot make a temporary folder");
    dir = tmpl;
    root = dir / "assets";
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes" / "ok.json") << R"({"objects": [{"name": "inside"}]})";
    std::ofstream(dir / "outside.json") << R"({"objects": [{"name": "OUTSIDE"}]})";
    fs::create_symlink("../../outside.json", root / "scenes" / "link.json");
    bah::registerGame(registry);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Folder folder;
  std::ofstream(folder.root / "scenes" / "build.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  bah::SceneLoader loader(folder.root.string());
  std::string error;
  if (!loader.loadBuildList(error)) {
    oneLine(error);
    return 0;
  }
  if (!error.empty()) fault("an error line for a good build list");
  const int count = loader.sceneCount();
  for (int i = 0; i < count && i < 8; ++i) {
    error.clear();
    const auto scene = loader.parse(i, folder.registry, folder.particles, error);
    if (!scene) {
      oneLine(error);
      continue;
    }
    for (const auto& o : scene->objects)
      if (o.object.name == "OUTSIDE") fault("loaded a scene from outside the assets folder: " + loader.sceneFile(i));
  }
  for (const int past : {-1, count}) {
    error.clear();
    if (loader.parse(past, folder.registry, folder.particles, error)) fault("a scene past the build list loaded");
    oneLine(error);
  }
  return 0;
}
