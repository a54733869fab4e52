/*
 * Holds the easing curves to fixed reference numbers and checks the lookups between a curve, its
 * name and its number. One table, kCurves, drives three of the tests: its sampled values go
 * through easeFraction, its rows are reused for the exact end values and clamping, and its names
 * and numbers are looked up in both directions. A second table, kOffGrid, adds single points
 * between the samples, and the last test feeds the lookups input that must give nullopt. The tests
 * share only constants, so they can run in any order.
 */
#include "engine/ease.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace bah {
namespace {

constexpr float kTolerance = 1e-4f;

// One row per curve. The values may leave the range 0 to 1: easeInBack dips to -0.0876975 at t =
// 0.5 and spring reaches 1.0510158 there.
struct CurveCase {
  int number;  // as written in scene assets
  // A row too many for kEaseCount does not compile, but a missing row does: the array is then
  // filled up with a zeroed entry whose name is null, which withCase cannot turn into a string.
  const char* name;
  Ease ease;
  std::array<float, 5> expected;  // at t = 0, 0.25, 0.5, 0.75, 1
};

// Expected values worked out in Python from Penner's (t, b, c, d) equations with b = 0,
// c = 1, d = 1, and from the spring and punch formulas in docs/easing.md.
constexpr std::array<CurveCase, kEaseCount> kCurves = {{
    {0, "easeInQuad", Ease::easeInQuad, {0.0000000f, 0.0625000f, 0.2500000f, 0.5625000f, 1.0000000f}},
    {1, "easeOutQuad", Ease::easeOutQuad, {0.0000000f, 0.4375000f, 0.7500000f, 0.9375000f, 1.0000000f}},
    {2, "easeInOutQuad", Ease::easeInOutQuad, {0.0000000f, 0.1250000f, 0.5000000f, 0.8750000f, 1.0000000f}},
    {3, "easeInCubic", Ease::easeInCubic, {0.0000000f, 0.0156250f, 0.1250000f, 0.4218750f, 1.0000000f}},
    {4, "easeOutCubic", Ease::easeOutCubic, {0.0000000f, 0.5781250f, 0.8750000f, 0.9843750f, 1.0000000f}},
    {5, "easeInOutCubic", Ease::easeInOutCubic, {0.0000000f, 0.0625000f, 0.5000000f, 0.9375000f, 1.0000000f}},
    {6, "easeInQuart", Ease::easeInQuart, {0.0000000f, 0.0039062f, 0.0625000f, 0.3164062f, 1.0000000f}},
    {7, "easeOutQuart", Ease::easeOutQuart, {0.0000000f, 0.6835938f, 0.9375000f, 0.9960938f, 1.0000000f}},
    {8, "easeInOutQuart", Ease::easeInOutQuart, {0.0000000f, 0.0312500f, 0.5000000f, 0.9687500f, 1.0000000f}},
    {9, "easeInQuint", Ease::easeInQuint, {0.0000000f, 0.0009766f, 0.0312500f, 0.2373047f, 1.0000000f}},
    {10, "easeOutQuint", Ease::easeOutQuint, {0.0000000f, 0.7626953f, 0.9687500f, 0.9990234f, 1.0000000f}},
    {11, "easeInOutQuint", Ease::easeInOutQuint, {0.0000000f, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f}},
    {12, "easeInSine", Ease::easeInSine, {0.0000000f, 0.0761205f, 0.2928932f, 0.6173166f, 1.0000000f}},
    {13, "easeOutSine", Ease::easeOutSine, {0.0000000f, 0.3826834f, 0.7071068f, 0.9238795f, 1.0000000f}},
    {14, "easeInOutSine", Ease::easeInOutSine, {0.0000000f, 0.1464466f, 0.5000000f, 0.8535534f, 1.0000000f}},
    {15, "easeInExpo", Ease::easeInExpo, {0.0000000f, 0.0055243f, 0.0312500f, 0.1767767f, 1.0000000f}},
    {16, "easeOutExpo", Ease::easeOutExpo, {0.0000000f, 0.8232233f, 0.9687500f, 0.9944757f, 1.0000000f}},
    {17, "easeInOutExpo", Ease::easeInOutExpo, {0.0000000f, 0.0156250f, 0.5000000f, 0.9843750f, 1.0000000f}},
    {18, "easeInCirc", Ease::easeInCirc, {0.0000000f, 0.0317542f, 0.1339746f, 0.3385622f, 1.0000000f}},
    {19, "easeOutCirc", Ease::easeOutCirc, {0.0000000f, 0.6614378f, 0.8660254f, 0.9682458f, 1.0000000f}},
    {20, "easeInOutCirc", Ease::easeInOutCirc, {0.0000000f, 0.0669873f, 0.5000000f, 0.9330127f, 1.0000000f}},
    {21, "linear", Ease::linear, {0.0000000f, 0.2500000f, 0.5000000f, 0.7500000f, 1.0000000f}},
    {22, "spring", Ease::spring, {0.0000000f, 0.6633367f, 1.0510158f, 0.9863451f, 1.0000000f}},
    {23, "easeInBounce", Ease::easeInBounce, {0.0000000f, 0.0273438f, 0.2343750f, 0.5273438f, 1.0000000f}},
    {24, "easeOutBounce", Ease::easeOutBounce, {0.0000000f, 0.4726562f, 0.7656250f, 0.9726562f, 1.0000000f}},
    {25, "easeInOutBounce", Ease::easeInOutBounce, {0.0000000f, 0.1171875f, 0.5000000f, 0.8828125f, 1.0000000f}},
    {26, "easeInBack", Ease::easeInBack, {0.0000000f, -0.0641366f, -0.0876975f, 0.1825903f, 1.0000000f}},
    {27, "easeOutBack", Ease::easeOutBack, {0.0000000f, 0.8174097f, 1.0876975f, 1.0641366f, 1.0000000f}},
    {28, "easeInOutBack", Ease::easeInOutBack, {0.0000000f, -0.0996818f, 0.5000000f, 1.0996818f, 1.0000000f}},
    {29, "easeInElastic", Ease::easeInElastic, {0.0000000f, -0.0055243f, -0.0156250f, 0.0883883f, 1.0000000f}},
    {30, "easeOutElastic", Ease::easeOutElastic, {0.0000000f, 0.9116117f, 1.0156250f, 1.0055243f, 1.0000000f}},
    {31, "easeInOutElastic", Ease::easeInOutElastic, {0.0000000f, 0.0119694f, 0.5000000f, 0.9880306f, 1.0000000f}},
    {32, "punch", Ease::punch, {0.0000000f, -0.1530931f, -0.0270633f, 0.0000000f, 0.0000000f}},
}};

// Must stay in step with the order of CurveCase::expected, since both are read with the same
// index. All five times are exact in binary, so no rounding of t adds to the error.
constexpr std::array<float, 5> kGrid = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

TEST(Ease, CurvesMatchReferenceValues) {
  for (const CurveCase& c : kCurves) {
    for (std::size_t i = 0; i < kGrid.size(); ++i) {
      // Streaming the name and the time matters because one loop covers all curves; without them a
      // failure would not say which row broke.
      EXPECT_NEAR(easeFraction(c.ease, kGrid[i]), c.expected[i], kTolerance) << c.name << " at t = " << kGrid[i];
    }
  }
}

// Branches the quarter grid misses: bounce's last hop, the peaks of elastic, spring and punch.
struct PointCase {
  const char* name;
  Ease ease;
  float t;
  float expected;
};

// The bounce rows show how the three variants hang together. In Penner's equations the last hop
// starts at 2.5 / 2.75, about 0.909, which 0.75 does not reach. At 0.95 it gives 7.5625 * (0.95 -
// 2.625 / 2.75)^2 + 0.984375 = 0.9845312. The in-curve at 0.05 is the mirror, 1 - 0.9845312 =
// 0.0154688, and the in-out curve at 0.98 is 0.5 plus half the out-curve at 0.96, which is 0.9923.
constexpr std::array<PointCase, 10> kOffGrid = {{
    {"easeOutBounce at 0.95", Ease::easeOutBounce, 0.95f, 0.9845312f},
    {"easeInBounce at 0.05", Ease::easeInBounce, 0.05f, 0.0154688f},
    {"easeInOutBounce at 0.98", Ease::easeInOutBounce, 0.98f, 0.9923000f},
    {"easeOutElastic at 0.1", Ease::easeOutElastic, 0.1f, 1.2500000f},
    {"easeInOutElastic at 0.4", Ease::easeInOutElastic, 0.4f, -0.1174616f},
    {"easeInOutElastic at 0.6", Ease::easeInOutElastic, 0.6f, 1.1174616f},
    {"spring at 0.1", Ease::spring, 0.1f, 0.3128766f},
    {"punch at 0.075", Ease::punch, 0.075f, 0.5946036f},
    {"easeInOutBack at 0.1", Ease::easeInOutBack, 0.1f, -0.0375186f},
    {"easeInOutExpo at 0.05", Ease::easeInOutExpo, 0.05f, 0.0009766f},
}};

TEST(Ease, CurvesMatchReferenceValuesOffGrid) {
  for (const PointCase& c : kOffGrid) {
    EXPECT_NEAR(easeFraction(c.ease, c.t), c.expected, kTolerance) << c.name;
  }
}

// The tween owner snaps to the end value, and a frame may overshoot the duration.
TEST(Ease, EndsAreExactAndTimeOutsideTheDurationIsClamped) {
  // NaN compares false with everything, so a plain pair of range checks would let it through to
  // the curve. The tests below require it to count as the start, giving 0.
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  for (const CurveCase& c : kCurves) {
    const float end = c.ease == Ease::punch ? 0.0f : 1.0f;  // punch rings out at the start
    // These are exact comparisons, unlike the EXPECT_NEAR above: a curve whose formula lands a
    // rounding error away from 0 or 1 fails here although it passes the reference test.
    EXPECT_EQ(easeFraction(c.ease, 0.0f), 0.0f) << c.name;
    EXPECT_EQ(easeFraction(c.ease, 1.0f), end) << c.name;
    EXPECT_EQ(easeFraction(c.ease, -0.5f), 0.0f) << c.name;
    EXPECT_EQ(easeFraction(c.ease, -kInf), 0.0f) << c.name;
    EXPECT_EQ(easeFraction(c.ease, kNaN), 0.0f) << c.name;
    EXPECT_EQ(easeFraction(c.ease, 1.5f), end) << c.name;
    EXPECT_EQ(easeFraction(c.ease, kInf), end) << c.name;
  }
  // A number that is no curve moves evenly instead of reading past the table.
  EXPECT_FLOAT_EQ(easeFraction(static_cast<Ease>(200), 0.3f), 0.3f);
  EXPECT_EQ(easeName(static_cast<Ease>(200)), "");
}

// Returns a changed copy of the name. The cast to unsigned char is needed because toupper and
// tolower are undefined for negative values other than EOF, which a signed char can hold.
std::string withCase(const char* name, int (*change)(int)) {
  std::string s = name;
  for (char& ch : s) ch = static_cast<char>(change(static_cast<unsigned char>(ch)));
  return s;
}

TEST(Ease, NamesAndNumbersRoundTrip) {
  for (const CurveCase& c : kCurves) {
    // Scene assets store the number, so the enumerator's value is part of the file format:
    // reordering Ease would silently give existing scenes other curves.
    EXPECT_EQ(static_cast<int>(c.ease), c.number) << c.name;
    EXPECT_EQ(easeByNumber(c.number), c.ease) << c.name;
    EXPECT_EQ(easeName(c.ease), c.name) << c.name;
    EXPECT_EQ(easeByName(c.name), c.ease) << c.name;
    // Names are matched without regard to case, so the all-upper and all-lower spellings must find
    // the same curve as the table's own.
    EXPECT_EQ(easeByName(withCase(c.name, ::toupper)), c.ease) << c.name;
    EXPECT_EQ(easeByName(withCase(c.name, ::tolower)), c.ease) << c.name;
  }
  EXPECT_EQ(easeByName("easeoutexpo"), Ease::easeOutExpo);
  EXPECT_EQ(easeByName("EaseInOutElastic"), Ease::easeInOutElastic);
}

TEST(Ease, UnknownNamesAndNumbersAreRejected) {
  // Apart from case the match is exact: one letter short, one letter long, spaces inside or
  // around, a number given as text and a bare family name all find nothing.
  for (const char* name :
       {"", "easeOutExp", "easeOutExpoo", "ease Out Expo", " linear", "linear ", "0", "bounce", "easeOutBounceX"}) {
    EXPECT_EQ(easeByName(name), std::nullopt) << '"' << name << '"';
  }
  // The explicit length of 7 keeps the NUL in the view. Built from the bare literal, the view
  // would stop after six characters and be the valid name "linear".
  EXPECT_EQ(easeByName(std::string_view("linear\0", 7)), std::nullopt);  // embedded NUL
  // The range check has to come before any narrowing: cut down to one byte, 256 would become 0 and
  // pass as easeInQuad. kEaseCount itself is the first number past the last curve.
  for (int n : {-1, kEaseCount, 255, 256, INT_MIN, INT_MAX}) {
    EXPECT_EQ(easeByNumber(n), std::nullopt) << n;
  }
}

}  // namespace
}  // namespace bah
