// The whole game as one: autoplay from the menu to the finale and on, with
// the ads online, offline, failing; and a monkey in every scene.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "adsdk/ads_sim.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "app/monkey.hpp"
#include "common/harness.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

struct Game {
  Harness h;
  AdsSim* ads;
  explicit Game(const AdsSimSettings& s = {}) {
    auto sim = std::make_unique<AdsSim>(s);
    ads = sim.get();
    plugInAds(h.engine(), std::move(sim));
    h.engine().setViewport({1280, 720});
  }
  Engine& e() { return h.engine(); }
  // Plays on until `done`, calling `each` once a frame; false when it gets stuck.
  bool play(Autoplay& bot, const std::function<void()>& each = {}, double limit = 900) {
    const double end = e().gameTime() + limit;
    while (!bot.done()) {
      bot.beforeFrame();
      if (!bot.stuck().empty()) {
        ADD_FAILURE() << bot.stuck();
        return false;
      }
      if (bot.done()) break;
      h.frames(1);
      if (each) each();
      if (e().failed() || e().gameTime() > end) return false;
    }
    return true;
  }
};

bool flagsClear(GameManager& gm) {
  for (int n = 1; n <= 13; ++n)
    if (gm.flag(n)) return false;
  return true;
}

TEST(WholeGame, MenuToFinaleHomeAgainThenReplay) {
  Game g;
  ASSERT_TRUE(g.e().loadScene(0));
  std::vector<int> order;
  std::map<int, bool> bannerSeen;  // scene → banner seen on screen at some point after its start
  std::map<int, bool> flagsAtEnd;  // building scene → all gate flags clear when it was left
  int lastScene = 0;
  double sceneStart = 0;
  GameManager& gm = GameManager::instance(g.e());
  auto each = [&] {
    const int s = g.e().sceneIndex();
    if (s != lastScene) {
      if (lastScene >= 1 && lastScene <= 10) flagsAtEnd[lastScene] = flagsClear(gm);
      order.push_back(s);
      lastScene = s;
      sceneStart = g.e().gameTime();
      return;  // the load frame: the scene's start runs in the next one
    }
    // Judge the banner once the game has settled: the ads need a moment to load.
    if (g.e().gameTime() > 1 && g.e().gameTime() - sceneStart > 0.05 && g.ads->onScreen({1280, 720}).banner)
      bannerSeen[s] = true;
    else bannerSeen.try_emplace(s, false);
  };

  Autoplay first(g.e(), {.end = Autoplay::End::home, .seed = 1});
  ASSERT_TRUE(g.play(first, each));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
  for (int s = 1; s <= 10; ++s) EXPECT_TRUE(flagsAtEnd[s]) << "scene " << s;
  // Every building scene ended by its "next" button, and the finale by home.
  std::multiset<std::string> last;
  for (auto& e : g.h.events("step"))
    if (e.str("step") == "play" || e.str("step") == "home") last.insert(e.str("script"));
  for (int s = 1; s <= 10; ++s) EXPECT_EQ(last.count("scene" + std::to_string(s)), 1u) << s;
  EXPECT_EQ(last.count("scene11"), 1u);
  // The banner: from the menu through scene 7, hidden in 8 and 9, back from 10 on.
  for (int s = 0; s <= 11; ++s) EXPECT_EQ(bannerSeen[s], !(s == 8 || s == 9)) << "scene " << s;
  // Three interstitial offers: leaving the menu, scene 6, the finale.
  std::vector<int> offers;
  for (auto& e : g.h.events("ads"))
    if (e.str("call") == "ShowInterstitial") offers.push_back(e.scene);
  EXPECT_EQ(offers, (std::vector<int>{0, 6, 11}));
  EXPECT_EQ(gm.bb + gm.gg + gm.rr + gm.b + gm.g + gm.r, 0);  // ssdd ran before the finale
  EXPECT_FALSE(gm.sh1 || gm.sh2);

  // Round two, ending with replay: straight back to scene 1.
  order.clear();
  Autoplay second(g.e(), {.end = Autoplay::End::replay, .seed = 2});
  ASSERT_TRUE(g.play(second, each));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1}));
  EXPECT_TRUE(g.h.errors().empty()) << g.h.errors().front();
}

TEST(WholeGame, NoSceneWaitsForAnAd) {
  struct Case {
    const char* name;
    AdsSimSettings ads;
  } cases[] = {
      {"offline", {.offlineUntil = AdsSimSettings::kForever}},
      {"offline then online mid-game", {.offlineUntil = 40}},
      {"every load failing", {.fail = AdsSimSettings::Fail::always}},
      {"every second load failing, slow", {.latency = 3, .fail = AdsSimSettings::Fail::everyNth, .failEvery = 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game g(c.ads);
    ASSERT_TRUE(g.e().loadScene(0));
    Autoplay bot(g.e(), {.end = Autoplay::End::stay, .seed = 5});
    EXPECT_TRUE(g.play(bot));
    EXPECT_EQ(g.e().sceneIndex(), 11);
  }
}

TEST(WholeGame, SloppyPlayStillFinishes) {
  Game g;
  ASSERT_TRUE(g.e().loadScene(0));
  Autoplay bot(g.e(), {.end = Autoplay::End::stay, .sloppy = true, .seed = 9});
  EXPECT_TRUE(g.play(bot));
  EXPECT_EQ(g.e().sceneIndex(), 11);
}

// A toddler at every scene: no error line, and the scene can still be finished.
TEST(WholeGame, MonkeyInEverySceneLeavesNoSoftLock) {
  for (int scene = 0; scene <= 11; ++scene) {
    SCOPED_TRACE(scene);
    Game g;
    ASSERT_TRUE(g.e().loadScene(scene));
    Monkey monkey(g.e(), 100 + static_cast<std::uint64_t>(scene), 1500);
    while (!monkey.finished() && !g.e().quitRequested()) {
      monkey.beforeFrame();
      g.h.frames(1);
    }
    EXPECT_FALSE(g.e().quitRequested());
    Autoplay bot(g.e(), {.end = Autoplay::End::stay, .seed = 3});
    EXPECT_TRUE(g.play(bot));
    EXPECT_EQ(g.e().sceneIndex(), 11);
    EXPECT_TRUE(g.h.errors().empty()) << g.h.errors().front();
  }
}

}  // namespace
}  // namespace bah::test

namespace bah::test {
namespace {

// A scene with nothing to do: autoplay gives up after its patience with one
// line naming the scene and the last step, instead of running for ever.
TEST(WholeGame, AutoplaySaysWhereItGotStuck) {
  Harness h(BAH_FIXTURES_DIR "/engine", false);
  ASSERT_TRUE(h.engine().loadScene(0));
  Autoplay bot(h.engine(), {.end = Autoplay::End::home, .seed = 1, .patience = 5});
  int frames = 0;
  while (bot.stuck().empty() && frames++ < 60 * 30) {
    bot.beforeFrame();
    h.frames(1);
  }
  EXPECT_NEAR(h.engine().gameTime(), 5, 0.1);
  EXPECT_NE(bot.stuck().find("scene 0 made no progress for 5 s"), std::string::npos) << bot.stuck();
  EXPECT_FALSE(bot.done());
}

}  // namespace
}  // namespace bah::test
