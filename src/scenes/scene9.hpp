#pragma once
// Scene 9's drop table: the lawn and the garden wall onto their outlines.
#include <array>

#include "engine/registry.hpp"
#include "interaction/drag.hpp"

namespace bah {

inline constexpr std::array<DropRow, 2> kS9Drag1Rows{{
    {.piece = "grass", .flag = 1, .step = "step3", .arrowAt = {0, -1.48f}, .particles = "prtt5", .sound = "tasksound"},
    {.piece = "wall", .flag = 2, .step = "step5", .arrowAt = {0, 1.59f}, .particles = "prtt6", .sound = "tasksound"},
}};

class s9_Drag1 final : public OutlineDrag {
  BAH_COMPONENT(s9_Drag1)
  s9_Drag1() : OutlineDrag("scene9", kS9Drag1Rows) {}
};

}  // namespace bah
