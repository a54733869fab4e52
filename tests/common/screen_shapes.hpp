#pragma once
// The screens children hold, for tests that play or lay out at every shape.
#include <ostream>
#include <sstream>
#include <string>

#include "engine/view.hpp"

namespace bah::test {

struct Shape {
  const char* name;
  int width, height;
  Insets safe;
};
// Cases print by name in test output, not as raw bytes.
inline void PrintTo(const Shape& c, std::ostream* os) { *os << c.name; }

inline constexpr Shape kDeviceShapes[] = {
    {"tablet_4_3", 1024, 768, {}},
    {"tablet_16_10", 1280, 800, {}},
    {"hd_16_9", 1280, 720, {}},
    {"phone_20_9_notch_left", 1600, 720, {88, 0, 0, 42}},
    {"phone_19_5_9_notch_right", 1560, 720, {0, 0, 96, 36}},
    {"wide_21_9", 1680, 720, {}},
    {"square", 720, 720, {}},
    {"tablet_4_3_rounded", 1024, 768, {24, 24, 24, 24}},
};

inline std::string show(const WorldRect& r) {
  std::ostringstream s;
  s.precision(3);
  s << "[" << r.x0 << ", " << r.y0 << " .. " << r.x1 << ", " << r.y1 << "]";
  return s.str();
}

}  // namespace bah::test
