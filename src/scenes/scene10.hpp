#pragma once
// Scene 10's drop table and its spray gun, which paints instead of snapping.
#include <array>

#include "engine/registry.hpp"
#include "interaction/drag.hpp"

namespace bah {

// The spray gun, one row per wall: the zone is where it paints, the bounds
// keep it over its wall.
// clang-format off
inline constexpr std::array<DropRow, 2> kS10Drag1Rows{{
    {.piece = "shower", .flag = 1, .zone = {{-8.77f, -1.26f}, {-3.14f, 2.61f}}, .snaps = false, .step = "step4",
     .arrowAt = {-3.73f, -0.1f}, .log = "shower 1 debug", .bounds = {{-8.5f, -0.6f}, {-2.75f, 1.35f}},
     .layers = {"d1", "d3", "d5"}},
    {.piece = "shower", .flag = 2, .zone = {{-0.24f, 7.54f}, {-3.15f, 2.59f}}, .snaps = false, .step = "step7",
     .arrowAt = {3.22f, -0.1f}, .log = "shower 2 debug", .bounds = {{0.5f, 7.75f}, {-2.75f, 1.35f}},
     .layers = {"d2", "d4", "d6"}},
}};
// clang-format on

class s10_Drag1 final : public ZoneDrag {
  BAH_COMPONENT(s10_Drag1)
  s10_Drag1() : ZoneDrag("scene10", kS10Drag1Rows) {}

  static constexpr float kCoat = 0.005f;  // alpha added per frame in the zone

 protected:
  void pressCue(const DropRow& row) override;
  void afterFollow() override;
  void testDrop() override;
  void releaseCue(const DropRow& row) override;

 private:
  void spray(bool on);
};

}  // namespace bah
