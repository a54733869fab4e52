/*
 * Drives the main menu through a simulated finger, back key and clock, and checks what the player
 * would notice: which buttons answer, where the exit dialog rests, how long loading takes, and
 * what reaches the device, the ads and the settings file. Each test builds a fresh Menu, opens it
 * so that the intro chain has run to step3, acts, and then reads the engine's state or its event
 * trace. Trace counts cover the harness's whole life, so tests compare before and after or rely on
 * the fresh start.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "backends/ads_sim/ads_sim.hpp"
#include "common/harness.hpp"
#include "shell/mainmenu.hpp"
#include "shell/shell_checks.hpp"
#include "shell/store.hpp"

namespace bah::test {
namespace {

// The menu scene with its intro chain finished, so every button is in place.
struct Menu {
  Harness h;
  // Declared after the harness because it is built from it; members are initialised in declaration
  // order.
  Finger finger{h};

  explicit Menu(bool withAds = false) {
    if (withAds) plugInAds(h.engine(), std::make_unique<AdsSim>());
  }
  // False when the scene fails to load or step3 has not run within the limit of 10, so callers
  // assert it before tapping anything.
  bool open() { return h.engine().loadScene(0) && h.untilStep("step3", 10); }

  // Counts the "button play off" events in the trace so far; each match adds 1.
  int disablesOfPlay() const {
    int n = 0;
    for (auto& e : h.events("button")) n += e.str("object") == "play" && e.fields["enabled"] == false;
    return n;
  }
  // Presses and releases the back key; true when the menu answered it.
  bool backReacts() {
    // An answer is recognised by a new disabling of "play" during the one frame that follows. The
    // call is not a pure query: when the menu does answer, the exit dialog is left opening.
    const int before = disablesOfPlay();
    h.engine().backKey();
    h.frames(1);
    return disablesOfPlay() > before;
  }
  // Play as its button runs it, between two frames.
  void play() { h.engine().runStep(h.find("mainmenu"), "play"); }
  // Lets a test start the loading near or past its end instead of waiting for the whole fill.
  void setBarWidth(float w) { h.obj("FillingBar")->sprite->size.x = w; }
  int adsCalls(std::string_view call) const {
    int n = 0;
    for (auto& e : h.events("ads")) n += e.str("call") == call;
    return n;
  }
};

enum class Act { back, privacy, close, no, play };

TEST(MenuTest, StateTable) {
  struct Case {
    const char* name;
    std::vector<Act> acts;
    bool buttonsEnabled;  // "play", "rate" and "PrivacyPolicies"
    bool policyShown;     // the panel and its close button
    float popX;           // where the exit dialog rests
    bool backOpensDialog;
  };
  const Case cases[] = {
      {"menu at start", {}, true, false, 9, true},
      {"exit dialog", {Act::back}, false, false, 0, false},
      {"no returns to the menu", {Act::back, Act::no}, true, false, 9, true},
      {"dialog opens again after no", {Act::back, Act::no, Act::back}, false, false, 0, false},
      {"privacy panel", {Act::privacy}, false, true, 9, false},
      {"close returns to the menu", {Act::privacy, Act::close}, true, false, 9, true},
      {"loading", {Act::play}, false, false, 9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    ASSERT_TRUE(m.open());
    for (Act a : c.acts) {
      switch (a) {
        case Act::back: m.h.engine().backKey(), m.h.frames(1); break;
        case Act::privacy: m.finger.tap("PrivacyPolicies"); break;
        case Act::close: m.finger.tap("PolicyClose"); break;
        case Act::no: m.finger.tap("no"); break;
        case Act::play: m.finger.tap("play"); break;
      }
      // Waiting after every act, not only those that move the dialog, lets the next tap find its
      // button at rest.
      m.h.seconds(1.6);  // the dialog slides for 1.5 s
    }
    // Even the "loading" row must still be in the menu here: 1.6 s is too short to fill the bar
    // from the scene's own width.
    ASSERT_EQ(m.h.engine().sceneIndex(), 0);
    for (const char* b : {"play", "rate", "PrivacyPolicies"}) EXPECT_EQ(buttonEnabled(m.h, b), c.buttonsEnabled) << b;
    EXPECT_EQ(activeNow(m.h, "PolicyPanel"), c.policyShown);
    EXPECT_EQ(activeNow(m.h, "PolicyClose"), c.policyShown);
    EXPECT_NEAR(m.h.pos("pop").x, c.popX, 1e-3);
    EXPECT_NEAR(m.h.pos("pop").y, 0, 1e-3);
    // Comes after the other state checks because a press that is answered changes the state; the
    // check below then follows the dialog that this press opened.
    EXPECT_EQ(m.backReacts(), c.backOpensDialog);
    if (c.backOpensDialog) {
      m.h.seconds(1.6);
      EXPECT_NEAR(m.h.pos("pop").x, 0, 1e-3) << "the back key opens the exit dialog";
    }
  }
}

TEST(MenuTest, PlayTurnsTheBackKeyOffUntilTheSceneIsLeft) {
  Menu m;
  ASSERT_TRUE(m.open());
  m.finger.tap("play");
  int presses = 0;
  // Each round takes 15 frames, one inside backReacts and 14 below. The 30 s limit ends the loop
  // if the scene never changes.
  while (m.h.engine().sceneIndex() == 0 && m.h.engine().gameTime() < 30) {
    EXPECT_FALSE(m.backReacts()) << "back key answered " << presses << " presses after Play";
    ++presses;
    m.h.frames(14);
  }
  EXPECT_EQ(m.h.engine().sceneIndex(), 1);
  // Guards against a loop that ended almost at once and so proved little about the back key.
  EXPECT_GT(presses, 10);
}

TEST(MenuTest, StartSetsUpTheDeviceAndTheMusic) {
  Menu m;
  ASSERT_TRUE(m.h.engine().loadScene(0));
  // Taken after the load, so that only the locks made during the ten frames count.
  const long locks = m.h.device().orientationLocks;
  m.h.frames(10);
  EXPECT_FALSE(m.h.device().fullscreen);
  EXPECT_GE(m.h.device().orientationLocks - locks, 10) << "the orientation is locked every frame";
  auto sounds = m.h.events("sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds[0].str("object"), "bgsound");
  EXPECT_EQ(sounds[0].str("action"), "play");
}

// With the grown-ups' gate off (it has its own tests).
TEST(MenuTest, RateOpensTheStorePageAndYesQuits) {
  Menu m;
  m.h.engine().settings().setInt("GrownUpsGate", 0);
  ASSERT_TRUE(m.open());
  m.finger.tap("rate");
  EXPECT_EQ(m.h.device().urls, std::vector<std::string>{storePageUrl()});
  EXPECT_FALSE(m.h.engine().quitRequested());

  m.h.engine().backKey();
  m.h.seconds(1.6);
  m.finger.tap("yes");
  EXPECT_TRUE(m.h.engine().quitRequested());
  EXPECT_TRUE(m.h.device().quitCalled);
  // One click each for "rate" and "yes"; the back key in between adds none.
  int clicks = 0;
  for (auto& e : m.h.events("sound")) clicks += e.str("object") == "click";
  EXPECT_EQ(clicks, 2);
}

// The bar grows 1.5 units a second from its start width to 9.6, whatever the
// frame rate; the frame that finds it full loads scene 1.
TEST(MenuTest, LoadingBarFillTime) {
  struct Case {
    float startWidth;  // NaN: the scene's own
    int fps;
  };
  const Case cases[] = {
      {NAN, 60}, {0.6f, 60}, {0.6f, 25}, {0.6f, 144}, {7.5f, 30}, {9.59f, 60}, {9.6f, 60}, {12, 60},
  };
  for (const Case& c : cases) {
    Menu m;
    ASSERT_TRUE(m.open());
    if (!std::isnan(c.startWidth)) m.setBarWidth(c.startWidth);
    // Read back from the bar so that the NaN row also gets its real start width. From 0.6 the fill
    // takes (9.6 - 0.6) / 1.5 = 6 s; from 9.6 or 12 it takes 0.
    const float w = m.h.obj("FillingBar")->sprite->size.x;
    SCOPED_TRACE(::testing::Message() << "start width " << w << " at " << c.fps << " fps");
    const float dt = 1.0f / static_cast<float>(c.fps);
    const double expected = std::max(0.0, (9.6 - w) / 1.5);
    const double t0 = m.h.engine().gameTime();
    m.play();
    while (m.h.engine().sceneIndex() == 0 && m.h.engine().gameTime() - t0 < expected + 2) m.h.engine().frame(dt);
    // loadTime gives -1 when scene 1 was never loaded, which makes this negative and fails the
    // lower bound.
    const double took = loadTime(m.h, 1) - t0;
    // The first frame after Play finds the bar full or grows it; the last
    // growth may pass 9.6, and the frame after that loads.
    EXPECT_GE(took, expected + dt - 1e-3);
    // At 60 fps a start width of 0.6 must therefore load between about 6.017 s and 6.033 s after
    // Play, give or take a millisecond.
    EXPECT_LE(took, expected + 2 * dt + 1e-3);
  }
}

TEST(MenuTest, FullBarOffersTheInterstitialInTheFrameThatLoads) {
  Menu m(true);
  ASSERT_TRUE(m.open());
  ASSERT_TRUE(MobAdsNetwork::instance(m.h.engine()));
  // The interstitial has to be loaded before Play, as the test leaves only one frame for showing
  // it.
  ASSERT_TRUE(m.h.until([&] { return m.adsCalls("HandleInterstitialLoaded") > 0; }, 5));
  // Already full, so the first frame after Play is the one that loads scene 1.
  m.setBarWidth(9.6f);
  m.play();
  m.h.frames(1);
  EXPECT_EQ(m.h.engine().sceneIndex(), 1);
  auto shown = m.h.events("ads");
  std::erase_if(shown, [](const TraceEvent& e) { return e.str("call") != "ShowInterstitial"; });
  ASSERT_EQ(shown.size(), 1u);
  // Compares frame numbers, not times, to pin both events to the same frame.
  EXPECT_EQ(shown[0].frame, loadFrame(m.h, 1));
}

TEST(MenuTest, SecondEntryShowsTheBannerInsteadOfInitialising) {
  Menu m(true);
  ASSERT_TRUE(m.open());
  MobAdsNetwork* ads = MobAdsNetwork::instance(m.h.engine());
  ASSERT_TRUE(ads);
  // Waits for both the initialisation and the first banner, so that neither can finish late and
  // blur the counts below.
  ASSERT_TRUE(m.h.until([&] { return ads->initialized && m.adsCalls("HandleAdLoaded") > 0; }, 5));
  EXPECT_EQ(m.adsCalls("Initialize"), 1);
  ads->HideBanner();  // as scene 8 leaves it when the player goes home before scene 10
  ASSERT_TRUE(m.h.engine().loadScene(0));
  m.h.frames(2);
  EXPECT_EQ(MobAdsNetwork::instance(m.h.engine()), ads);
  // Still 1 over both entries: the same ads object outlived the load and was not initialised
  // again.
  EXPECT_EQ(m.adsCalls("Initialize"), 1);
  EXPECT_EQ(m.adsCalls("ShowBanner"), 1);
  EXPECT_EQ(ads->statusOfBanner, BannerStatus::Show);
}

// The grown-ups' sound switch: every sound off and on, kept across a restart
// in the settings file; a corrupt file still plays and is never written over.
TEST(MenuTest, SoundSwitchIsKeptInTheSettingsFile) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that share the temporary directory from using each other's
  // file.
  const fs::path dir = fs::temp_directory_path() / ("bah_sound_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "settings.json").string();
  auto read = [&] {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  // Each call is one run of the game with its own engine, so only the file at path carries
  // anything over. The settings are set up before the menu opens, because the menu's first picture
  // depends on them.
  auto run = [&](auto&& body) {
    Menu m;
    ASSERT_TRUE(setupEngine(m.h.engine(), Options{}, path));
    ASSERT_TRUE(m.open());
    body(m);
  };
  auto picture = [](Menu& m) { return m.h.obj(mainmenu::kSoundButton)->sprite->picture; };

  run([&](Menu& m) {
    EXPECT_FALSE(m.h.device().muted);
    EXPECT_EQ(picture(m), "sound_on.svg");
    m.finger.tap(mainmenu::kSoundButton);
    EXPECT_TRUE(m.h.device().muted);
    EXPECT_EQ(picture(m), "sound_off.svg");
  });
  run([&](Menu& m) {
    EXPECT_TRUE(m.h.device().muted) << "kept across the restart";
    EXPECT_EQ(picture(m), "sound_off.svg");
    m.finger.tap(mainmenu::kSoundButton);
    EXPECT_FALSE(m.h.device().muted);
  });
  // The second run's tap must have been saved too, not just the first one's.
  run([&](Menu& m) { EXPECT_FALSE(m.h.device().muted); });

  { std::ofstream(path) << "{\"Sound\": 0, oops"; }
  // The broken text asks for sound off, yet the game starts with sound on: nothing is taken from a
  // file that does not parse.
  run([&](Menu& m) {
    EXPECT_EQ(m.h.errors().size(), 1u) << "one line for the corrupt file";
    EXPECT_FALSE(m.h.device().muted);
    m.finger.tap(mainmenu::kSoundButton);
    EXPECT_TRUE(m.h.device().muted) << "the switch still works for this run";
    m.finger.tap("play");
    EXPECT_TRUE(m.h.untilScene(1, 30));
  });
  EXPECT_EQ(read(), "{\"Sound\": 0, oops") << "a corrupt file is never written over";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bah::test
