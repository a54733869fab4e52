#pragma once
#include <cstdint>
#include <optional>
#include <string_view>
namespace bah {
// Numbered in the order the tween commands accept them; the numbers are part of the asset format.
enum class Ease : std::uint8_t {
  easeInQuad,
  easeOutQuad,
  easeInOutQuad,
  easeInCubic,
  easeOutCubic,
  easeInOutCubic,
  easeInQuart,
  easeOutQuart,
  easeInOutQuart,
  easeInQuint,
  easeOutQuint,
  easeInOutQuint,
  easeInSine,
  easeOutSine,
  easeInOutSine,
  easeInExpo,
  easeOutExpo,
  easeInOutExpo,
  easeInCirc,
  easeOutCirc,
  easeInOutCirc,
  linear,
  spring,
  easeInBounce,
  easeOutBounce,
  easeInOutBounce,
  easeInBack,
  easeOutBack,
  easeInOutBack,
  easeInElastic,
  easeOutElastic,
  easeInOutElastic,
  punch,
};
inline constexpr int kEaseCount = 33;
// Fraction of the way from start to goal after fraction t (0..1) of the duration.
// t is clamped to 0..1 (NaN counts as 0); the ends are exact: 0 at t = 0, 1 at t = 1,
// except punch, which comes back to the start (0) at t = 1. Back, elastic and spring
// overshoot: values below 0 or above 1 in between are intended.
[[gnu::pure]] float easeFraction(Ease e, float t);      // pure: a tween loop keeps what it loaded across the call
std::optional<Ease> easeByName(std::string_view name);  // case-insensitive ("EASEOUTEXPO" ok)
std::optional<Ease> easeByNumber(int n);                // 0..32
std::string_view easeName(Ease e);                      // canonical spelling as in the enum
}  // namespace bah
