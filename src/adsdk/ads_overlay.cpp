#include "adsdk/ads_overlay.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace bah {

namespace {

constexpr Color rgb(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1};
}

constexpr Color kBanner = rgb(255, 255, 255);
constexpr Color kBannerEdge = rgb(90, 90, 90);
constexpr Color kBannerText = rgb(60, 60, 60);
constexpr Color kBackdrop = rgb(38, 44, 64);
constexpr Color kTitle = rgb(255, 255, 255);
constexpr Color kCountdown = rgb(255, 230, 120);
constexpr Color kClose = rgb(232, 65, 60);
constexpr Color kCross = rgb(255, 255, 255);

}  // namespace

void layoutAdsOverlay(const AdsOnScreen& s, const Viewport& screen, const Texts& words, ScreenShapes& out) {
  const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
  const float unit = H / 720.0f;  // sizes are given for a 720-pixel-high screen
  if (s.banner && s.bannerRect.w > 0) {
    const ScreenRect& b = s.bannerRect;
    out.box(b.x, b.y, b.w, b.h, kBanner);
    out.box(b.x, b.y + b.h - 3 * unit, b.w, 3 * unit, kBannerEdge);
    out.label(std::string(words.get("ads.testAd")), b.x + b.w * 0.5f, b.y + b.h * 0.5f, std::max(12.0f, b.h * 0.5f),
              kBannerText);
  }
  if (s.fullScreen == AdsOnScreen::FullScreen::none) return;
  out.box(0, 0, W, H, kBackdrop);
  const bool rewarded = s.fullScreen == AdsOnScreen::FullScreen::rewarded;
  out.label(std::string(words.get(rewarded ? "ads.rewarded" : "ads.testAd")), W * 0.5f, H * 0.42f, 64 * unit, kTitle);
  if (rewarded) {
    const std::string line =
        s.rewardGranted || s.rewardCountdown <= 0
            ? std::string(words.get("ads.rewardGranted"))
            : words.fill("ads.rewardIn", "seconds", std::to_string(static_cast<int>(std::ceil(s.rewardCountdown))));
    out.label(line, W * 0.5f, H * 0.58f, 40 * unit, kCountdown);
  }
  const ScreenRect& r = s.closeRect;
  if (r.w > 0 && r.h > 0) {
    out.box(r.x, r.y, r.w, r.h, kClose);
    // A cross of two bars across the button.
    const float side = std::min(r.w, r.h);
    for (float turn : {45.0f, -45.0f})
      out.bar(r.x + r.w * 0.5f, r.y + r.h * 0.5f, side * 0.6f, side * 0.14f, turn, kCross);
  }
}

}  // namespace bah
