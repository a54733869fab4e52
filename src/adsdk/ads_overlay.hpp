#pragma once
// The simulated ads as they look on screen: the banner strip labelled
// "Test ad", and the full-screen ads with their label, the rewarded ad's
// countdown and the close button's cross. One layout, drawn by every renderer.
#include "adsdk/ads_sdk.hpp"
#include "engine/screen_shapes.hpp"

namespace bah {

// Appends to `out` what `s`, laid out on `screen`, shows.
void layoutAdsOverlay(const AdsOnScreen& s, const Viewport& screen, ScreenShapes& out);

}  // namespace bah
