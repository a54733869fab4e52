#include "adsdk/ads_overlay.hpp"
#include "common/game_words.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "engine/engine.hpp"
#include "engine/scene_loader.hpp"
#include "engine/view.hpp"

namespace bah {
namespace {

std::vector<std::string> labels(const ScreenShapes& s) {
  std::vector<std::string> out;
  for (const ScreenShape& x : s.items)
    if (x.kind == ScreenShape::Kind::label) out.push_back(x.text);
  return out;
}

using test::gameWords;

struct OverlayCase {
  const char* name;
  AdsOnScreen on;
  std::vector<std::string> labels;
};

class AdsOverlay : public testing::TestWithParam<OverlayCase> {};

// Each ad is labelled as a test ad, the rewarded one says how long is left.
TEST_P(AdsOverlay, LabelsWhatIsUp) {
  ScreenShapes s;
  layoutAdsOverlay(GetParam().on, {1280, 720}, gameWords(), s);
  EXPECT_EQ(labels(s), GetParam().labels);
}

AdsOnScreen banner() {
  AdsOnScreen s;
  s.banner = true;
  s.bannerRect = {0, 0, 1280, 50};
  return s;
}
AdsOnScreen fullScreen(AdsOnScreen::FullScreen kind, double countdown = 0, bool granted = false) {
  AdsOnScreen s;
  s.fullScreen = kind;
  s.closeRect = {1160, 20, 100, 100};
  s.rewardCountdown = countdown;
  s.rewardGranted = granted;
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdsOverlay,
    testing::Values(OverlayCase{"nothing", {}, {}}, OverlayCase{"banner", banner(), {"Test ad"}},
                    OverlayCase{"interstitial", fullScreen(AdsOnScreen::FullScreen::interstitial), {"Test ad"}},
                    OverlayCase{"rewarded_counting",
                                fullScreen(AdsOnScreen::FullScreen::rewarded, 3.2),
                                {"Test ad: rewarded", "Reward in 4 s"}},
                    OverlayCase{"rewarded_granted",
                                fullScreen(AdsOnScreen::FullScreen::rewarded, 0, true),
                                {"Test ad: rewarded", "Reward granted"}}),
    [](const testing::TestParamInfo<OverlayCase>& i) { return std::string(i.param.name); });

// A full-screen ad covers the whole screen first, so nothing of the game shows
// through, and its cross sits on the close button, where the tap is taken.
TEST(AdsOverlayLayout, FullScreenCoversAllAndCrossesTheCloseButton) {
  ScreenShapes s;
  const AdsOnScreen on = fullScreen(AdsOnScreen::FullScreen::interstitial);
  layoutAdsOverlay(on, {1280, 720}, gameWords(), s);
  ASSERT_FALSE(s.items.empty());
  const ScreenShape& first = s.items.front();
  EXPECT_EQ(first.kind, ScreenShape::Kind::box);
  EXPECT_EQ(first.x, 0);
  EXPECT_EQ(first.y, 0);
  EXPECT_EQ(first.w, 1280);
  EXPECT_EQ(first.h, 720);
  int bars = 0;
  for (const ScreenShape& x : s.items) {
    if (x.kind != ScreenShape::Kind::bar) continue;
    ++bars;
    EXPECT_FLOAT_EQ(x.x, on.closeRect.x + on.closeRect.w / 2);
    EXPECT_FLOAT_EQ(x.y, on.closeRect.y + on.closeRect.h / 2);
    EXPECT_LT(x.w, on.closeRect.w);  // within the button, turned or not
  }
  EXPECT_EQ(bars, 2);
  EXPECT_EQ(s.items.back().kind, ScreenShape::Kind::bar);  // drawn over the button
}

// The simulated SDK draws in the words of the table it is given: another
// language's file is all another language takes. Without one, the names show.
TEST(AdsOverlayLayout, WordsComeFromTheTableGiven) {
  Texts other;
  std::string error;
  ASSERT_TRUE(other.parse(R"({"ads.testAd": "Anuncio de prueba", "ads.rewarded": "R",
      "ads.rewardGranted": "G", "ads.rewardIn": "{seconds}!"})",
                          "texts/es.json", error))
      << error;
  const auto bannerWords = [](const Texts* words) {
    AdsSim sim({.latency = 0, .words = words});
    sim.initialize([] {});
    sim.update(0);
    auto banner = sim.createBanner("unit", AdSize::smartBanner, AdPosition::top);
    banner->load({});
    sim.update(0);
    banner->show();
    ScreenShapes s;
    sim.draw({1280, 720}, s);
    return labels(s);
  };
  EXPECT_EQ(bannerWords(&other), std::vector<std::string>{"Anuncio de prueba"});
  EXPECT_EQ(bannerWords(&gameWords()), std::vector<std::string>{"Test ad"});
  EXPECT_EQ(bannerWords(nullptr), std::vector<std::string>{"ads.testAd"});
  ScreenShapes s;
  layoutAdsOverlay(fullScreen(AdsOnScreen::FullScreen::rewarded, 2.5), {1280, 720}, other, s);
  EXPECT_EQ(labels(s), (std::vector<std::string>{"R", "3!"}));
}

// The interstitial's close button takes a fingertip (one world unit square)
// at every screen shape, inside the safe area; with the world size off
// (safe controls off) it keeps its pixel size alone, which falls short.
TEST(AdsOverlayLayout, CloseButtonIsAWorldUnitAtEveryShape) {
  struct Shape {
    const char* name;
    Viewport screen;
  };
  const Shape shapes[] = {
      {"16:9", {1280, 720}},
      {"4:3", {1024, 768}},
      {"square", {720, 720}},
      {"21:9 wide", {2560, 1080}},
      {"phone with notch", {1600, 720, {88, 0, 0, 42}}},
      {"small 16:9", {640, 360}},
      {"tall 4K", {3840, 2160}},
  };
  auto closeOn = [](const Viewport& screen, float worldSide) {
    AdsSim sim({.latency = 0, .closeWorldSide = worldSide});
    sim.initialize([] {});
    sim.update(0);
    auto ad = sim.createInterstitial("unit");
    ad->load({});
    sim.update(0);
    ad->show();
    return sim.onScreen(screen).closeRect;
  };
  bool shortSomewhere = false;
  for (const Shape& c : shapes) {
    SCOPED_TRACE(c.name);
    const float unit = View::of(c.screen).pixelsPerUnit;
    const ScreenRect r = closeOn(c.screen, 1);
    EXPECT_GE(r.w, Engine::kMinTouchSide * unit - 1e-3f);
    EXPECT_GE(r.h, Engine::kMinTouchSide * unit - 1e-3f);
    EXPECT_GE(r.x, c.screen.safe.left);
    EXPECT_GE(r.y, c.screen.safe.top);
    EXPECT_LE(r.x + r.w, static_cast<float>(c.screen.width) - c.screen.safe.right);
    EXPECT_LE(r.y + r.h, static_cast<float>(c.screen.height) - c.screen.safe.bottom);
    shortSomewhere |= closeOn(c.screen, 0).w < unit;
  }
  EXPECT_TRUE(shortSomewhere) << "the pixel size alone is smaller than a world unit";
}

}  // namespace
}  // namespace bah
