#pragma once
// The simulated ads as they look on screen: the banner strip labelled
// "Test ad", and the full-screen ads with their label, the rewarded ad's
// countdown and the close button's cross. One layout, drawn by every renderer;
// its words are the table's "ads.*" ones.
#include "adsdk/ads_sdk.hpp"
#include "engine/screen_shapes.hpp"
#include "engine/texts.hpp"

namespace bah {

// Appends to `out` what `s`, laid out on `screen`, shows, in the words of `words`.
void layoutAdsOverlay(const AdsOnScreen& s, const Viewport& screen, const Texts& words, ScreenShapes& out);

}  // namespace bah
