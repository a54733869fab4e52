// bah_asset_check ASSETS: loads every scene of the build list and checks it
// against what the game's code looks up in it. One line per problem; exit 1 if any.
#include <cstdio>

#include "app/game_setup.hpp"
#include "asset_check_lib.hpp"
#include "engine/registry.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  bah::Registry registry;
  bah::registerGame(registry);
  const auto problems = bah::asset_check::checkAssets(argv[1], registry, bah::asset_check::gameNeeds);
  for (const std::string& line : problems) std::printf("%s\n", line.c_str());
  if (!problems.empty()) {
    std::printf("asset check: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
  }
  std::printf("asset check: every scene has what its code looks up\n");
  return 0;
}
