#include "backends/ads_sim/ads_overlay.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bah {
namespace {

std::vector<std::string> labels(const ScreenShapes& s) {
  std::vector<std::string> out;
  for (const ScreenShape& x : s.items)
    if (x.kind == ScreenShape::Kind::label) out.push_back(x.text);
  return out;
}

struct OverlayCase {
  const char* name;
  AdsOnScreen on;
  std::vector<std::string> labels;
};

class AdsOverlay : public testing::TestWithParam<OverlayCase> {};

// Each ad is labelled as a test ad, the rewarded one says how long is left.
TEST_P(AdsOverlay, LabelsWhatIsUp) {
  ScreenShapes s;
  layoutAdsOverlay(GetParam().on, {1280, 720}, s);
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
  layoutAdsOverlay(on, {1280, 720}, s);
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

}  // namespace
}  // namespace bah
