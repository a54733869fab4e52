#include "engine/ease.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace bah {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBackS = 1.70158f;              // about 10% overshoot
constexpr float kBackInOutS = kBackS * 1.525f;  // the same overshoot over each half
constexpr float kElasticPeriod = 0.3f;          // in fractions of the duration
constexpr float kElasticInOutPeriod = 0.3f * 1.5f;
constexpr float kPunchPeriod = 0.3f;

template <int N>
constexpr float power(float x) {
  float r = 1.0f;
  for (int i = 0; i < N; ++i) r *= x;
  return r;
}

// The polynomial families differ only in their power.
template <int N>
float inPow(float t) {
  return power<N>(t);
}
template <int N>
float outPow(float t) {
  return 1.0f - power<N>(1.0f - t);
}
template <int N>
float inOutPow(float t) {
  constexpr float k = power<N - 1>(2.0f);  // each half is a scaled copy
  return t < 0.5f ? k * power<N>(t) : 1.0f - k * power<N>(1.0f - t);
}

float inSine(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float outSine(float t) { return std::sin(t * kPi / 2.0f); }
float inOutSine(float t) { return 0.5f * (1.0f - std::cos(kPi * t)); }

// The ends (t == 0, t == 1) are pinned by easeFraction, as in Penner's own t == 0 / t == 1 cases.
float inExpo(float t) { return std::exp2(10.0f * t - 10.0f); }
float outExpo(float t) { return 1.0f - std::exp2(-10.0f * t); }
float inOutExpo(float t) {
  return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
}

float inCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float outCirc(float t) { return std::sqrt(t * (2.0f - t)); }
float inOutCirc(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
  const float u = 2.0f - 2.0f * t;
  return 0.5f * (1.0f + std::sqrt(1.0f - u * u));
}

float linear(float t) { return t; }

// Overshoots the goal by about 5% just past the middle, then settles onto it.
float spring(float t) {
  const float wobble = std::sin(kPi * t * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f);
  return (wobble + t) * (1.0f + 1.2f * (1.0f - t));
}

// Four parabolic hops, each landing on the goal, of 3/4, 3/16 and 1/64 of the way back.
float outBounce(float t) {
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}
float inBounce(float t) { return 1.0f - outBounce(1.0f - t); }
float inOutBounce(float t) {
  return t < 0.5f ? 0.5f * (1.0f - outBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + outBounce(2.0f * t - 1.0f));
}

float inBack(float t) { return t * t * ((kBackS + 1.0f) * t - kBackS); }
float outBack(float t) {
  const float u = t - 1.0f;
  return 1.0f + u * u * ((kBackS + 1.0f) * u + kBackS);
}
float inOutBack(float t) {
  constexpr float s = kBackInOutS;
  if (t < 0.5f) {
    const float u = 2.0f * t;
    return 0.5f * u * u * ((s + 1.0f) * u - s);
  }
  const float u = 2.0f * t - 2.0f;
  return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

// Amplitude 1, so the phase shift is a quarter period.
float elasticWave(float u, float period) { return std::sin((u - period / 4.0f) * (2.0f * kPi) / period); }
float inElastic(float t) {
  const float u = t - 1.0f;
  return -std::exp2(10.0f * u) * elasticWave(u, kElasticPeriod);
}
float outElastic(float t) { return 1.0f + std::exp2(-10.0f * t) * elasticWave(t, kElasticPeriod); }
float inOutElastic(float t) {
  const float u = 2.0f * t - 1.0f;
  if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * elasticWave(u, kElasticInOutPeriod);
  return 1.0f + 0.5f * std::exp2(-10.0f * u) * elasticWave(u, kElasticInOutPeriod);
}

// A kick towards the goal that rings out back at the start.
float punch(float t) { return std::exp2(-10.0f * t) * std::sin(2.0f * kPi * t / kPunchPeriod); }

using Curve = float (*)(float);

constexpr std::array<Curve, kEaseCount> kCurves = {
    inPow<2>, outPow<2>, inOutPow<2>, inPow<3>,   outPow<3>,    inOutPow<3>, inPow<4>,  outPow<4>,   inOutPow<4>,
    inPow<5>, outPow<5>, inOutPow<5>, inSine,     outSine,      inOutSine,   inExpo,    outExpo,     inOutExpo,
    inCirc,   outCirc,   inOutCirc,   linear,     spring,       inBounce,    outBounce, inOutBounce, inBack,
    outBack,  inOutBack, inElastic,   outElastic, inOutElastic, punch,
};

constexpr std::array<std::string_view, kEaseCount> kNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch",
};

static_assert(static_cast<int>(Ease::punch) + 1 == kEaseCount, "one table row per curve");

// ASCII only: curve names are ASCII, and the locale must not change what an asset means.
constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

float easeFraction(Ease e, float t) {
  const auto index = static_cast<std::size_t>(e);
  if (!(t > 0.0f)) return 0.0f;  // NaN too: a broken clock must not throw an object off screen
  if (t >= 1.0f) return e == Ease::punch ? 0.0f : 1.0f;
  if (index >= kCurves.size()) return t;  // not a curve number: move evenly rather than read past the table
  return kCurves[index](t);
}

std::optional<Ease> easeByName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (equalsIgnoringCase(name, kNames[i])) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

std::optional<Ease> easeByNumber(int n) {
  if (n < 0 || n >= kEaseCount) return std::nullopt;
  return static_cast<Ease>(n);
}

std::string_view easeName(Ease e) {
  const auto index = static_cast<std::size_t>(e);
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

}  // namespace bah
