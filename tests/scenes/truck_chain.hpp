#pragma once
// Helpers for the truck scenes' playthroughs (2, 4, 5, 6): the trace as short
// beats with times, and the moves that the chain's speeds fix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/harness.hpp"

namespace bah::test::truck {

inline constexpr double kTolerance = 2 * kFrame;  // seconds

// One platform event, e.g. "step next", "sound trucksound stop",
// "button btn1 off", "particles center start", "load_scene 3", "ads ShowInterstitial".
struct Beat {
  std::string what;
  double t;  // seconds; expected beats give it from the scene start, < 0 for "any time"
};

inline std::string describe(const TraceEvent& e) {
  if (e.event == "step") return "step " + e.str("step");
  if (e.event == "sound" || e.event == "particles") return e.event + " " + e.str("object") + " " + e.str("action");
  if (e.event == "button") return "button " + e.str("object") + (e.fields["enabled"] == true ? " on" : " off");
  if (e.event == "load_scene") return "load_scene " + std::to_string(e.fields["index"].get<int>());
  if (e.event == "ads") return "ads " + e.str("call");
  return e.event;
}

// Beats from the load of `scene` to the next load, times from `t0`.
inline std::vector<Beat> beatsOf(Harness& h, int scene, double t0) {
  std::vector<Beat> out;
  bool in = false;
  for (const TraceEvent& e : h.engine().trace().events()) {
    const bool load = e.event == "load_scene";
    if (!in) {
      in = load && e.fields["index"] == scene;
      continue;
    }
    out.push_back({describe(e), e.t - t0});
    if (load) break;
  }
  return out;
}

inline void expectBeats(const std::vector<Beat>& got, const std::vector<Beat>& want) {
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    SCOPED_TRACE("beat " + std::to_string(i));
    ASSERT_LT(i, got.size()) << "missing: " << want[i].what;
    ASSERT_LT(i, want.size()) << "unexpected: " << got[i].what << " at " << got[i].t;
    EXPECT_EQ(got[i].what, want[i].what);
    if (want[i].t >= 0) {
      EXPECT_NEAR(got[i].t, want[i].t, kTolerance) << got[i].what;
    }
  }
}

// Seconds a move at `speed` takes from where `object` is now to `goal` (z kept).
inline double moveTime(Harness& h, std::string_view object, float goalX, float goalY, float speed) {
  const Vec3 from = h.pos(object);
  return (Vec3{goalX, goalY, from.z} - from).length() / speed;
}

// Degrees `wheel` turns in `seconds`, read across a loop's jump back (-720 to 0).
inline float turned(Harness& h, std::string_view wheel, double seconds) {
  const float before = h.obj(wheel)->rotation.z;
  h.seconds(seconds);
  float d = h.obj(wheel)->rotation.z - before;
  if (d > 0) d -= 720;
  return d;
}

// Where an object stood after each frame of a stretch of play.
struct Track {
  explicit Track(std::string object) : name(std::move(object)) {}
  std::string name;
  std::vector<double> t;
  std::vector<Vec3> at;
  void sample(Harness& h) {
    t.push_back(h.engine().gameTime());
    at.push_back(h.pos(name));
  }
  // Time of the first sample at `x`, or -1.
  double firstAtX(float x) const {
    for (std::size_t i = 0; i < at.size(); ++i)
      if (std::abs(at[i].x - x) < 1e-3f) return t[i];
    return -1;
  }
  // The first sample at or after `when`.
  Vec3 atTime(double when) const {
    for (std::size_t i = 0; i < t.size(); ++i)
      if (t[i] >= when - 1e-6) return at[i];
    return at.empty() ? Vec3{} : at.back();
  }
};

}  // namespace bah::test::truck
