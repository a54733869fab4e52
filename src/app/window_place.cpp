#include "app/window_place.hpp"

#include <algorithm>
#include <string>

#include "app/options.hpp"
#include "engine/settings.hpp"

namespace bah {

namespace {

constexpr const char* kWidth = "WindowWidth";
constexpr const char* kHeight = "WindowHeight";
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kFullscreen = "WindowFullscreen";

bool holds(const DisplayRect& s, long x, long y, long w, long h) {
  return x >= s.x && y >= s.y && x + w <= static_cast<long>(s.x) + s.w && y + h <= static_cast<long>(s.y) + s.h;
}

void keep(Settings& s, const char* key, int value) {
  if (s.getInt(key) != value) s.setInt(key, value);  // one write a change, not one a key
}

}  // namespace

WindowPlace chooseWindowPlace(const Options& o, const Settings& saved, const std::vector<DisplayRect>& screens) {
  WindowPlace p;
  p.width = o.width;
  p.height = o.height;
  p.fullscreen = o.fullscreen;
  if (o.windowGiven) return p;
  if (auto f = saved.getInt(kFullscreen)) p.fullscreen = *f == 1;
  const auto w = saved.getInt(kWidth), h = saved.getInt(kHeight);
  if (!w || !h || *w < kMinWindowWidth || *w > kMaxWindowWidth || *h < kMinWindowHeight || *h > kMaxWindowHeight)
    return p;
  p.width = *w;
  p.height = *h;
  const bool fits = std::any_of(screens.begin(), screens.end(),
                                [&](const DisplayRect& s) { return s.w >= p.width && s.h >= p.height; });
  if (!fits && !screens.empty()) {
    const DisplayRect& big =
        *std::max_element(screens.begin(), screens.end(), [](const DisplayRect& a, const DisplayRect& b) {
          return static_cast<long>(a.w) * a.h < static_cast<long>(b.w) * b.h;
        });
    p.width = std::clamp(big.w, kMinWindowWidth, p.width);
    p.height = std::clamp(big.h, kMinWindowHeight, p.height);
    return p;  // a screen went: centred on the one left
  }
  const auto x = saved.getInt(kX), y = saved.getInt(kY);
  if (x && y && std::any_of(screens.begin(), screens.end(), [&](const DisplayRect& s) {
        return holds(s, *x, *y, p.width, p.height);
      })) {
    p.x = *x;
    p.y = *y;
  }
  return p;
}

void rememberWindowPlace(Settings& s, const WindowPlace& now) {
  keep(s, kFullscreen, now.fullscreen ? 1 : 0);
  if (now.fullscreen) return;
  keep(s, kWidth, now.width);
  keep(s, kHeight, now.height);
  if (now.x && now.y) {
    keep(s, kX, *now.x);
    keep(s, kY, *now.y);
  }
}

}  // namespace bah
