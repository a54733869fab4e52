// The order of play is scenes/build.json's: a scene put into the list is
// played in its place, and the finale is the last entry wherever that is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "adsdk/ads_sim.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"

namespace bah::test {
namespace {

namespace fs = std::filesystem;

// The game's assets in a folder of their own, with a second drive (scene 2
// again) after the first: thirteen entries, the finale at 12.
struct LongerList {
  fs::path root;
  LongerList() {
    root = fs::temp_directory_path() / ("bah_build_list_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(BAH_ASSETS_DIR, root, fs::copy_options::recursive);
    std::ofstream(root / "scenes" / "build.json")
        << R"({"scenes": ["mainmenu.json", "scene1.json", "scene2.json", "scene2.json", "scene3.json",
  "scene4.json", "scene5.json", "scene6.json", "scene7.json", "scene8.json", "scene9.json",
  "scene10.json", "scene11.json"]})";
  }
  ~LongerList() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

TEST(BuildList, ASceneAddedToTheListIsPlayedAndTheFinaleIsTheLastEntry) {
  const LongerList assets;
  for (const Autoplay::End end : {Autoplay::End::home, Autoplay::End::stay}) {
    Harness h{assets.root.string()};
    plugInAds(h.engine(), std::make_unique<AdsSim>(AdsSimSettings{}));
    h.engine().setViewport({1280, 720});
    ASSERT_TRUE(h.engine().loadScene(0));
    EXPECT_EQ(h.engine().finaleIndex(), 12);
    Autoplay bot(h.engine(), {.end = end, .seed = 1});
    std::vector<int> order;
    while (!bot.done() && bot.stuck().empty() && !h.engine().failed() && h.engine().gameTime() < 900) {
      bot.beforeFrame();
      if (bot.done()) break;
      const int was = h.engine().sceneIndex();
      h.frames(1);
      if (h.engine().sceneIndex() != was) order.push_back(h.engine().sceneIndex());
    }
    ASSERT_TRUE(bot.done()) << bot.stuck();
    std::vector<int> want(12);
    std::iota(want.begin(), want.end(), 1);  // 1 … 12, the finale
    if (end == Autoplay::End::home) want.push_back(0);
    EXPECT_EQ(order, want);
    EXPECT_TRUE(h.errors().empty()) << h.errors().front();
  }
}

}  // namespace
}  // namespace bah::test
