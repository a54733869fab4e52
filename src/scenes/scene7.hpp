/*
 * Links each of scene 7's blocks to its flag, its arrow and the step that follows once it is laid.
 * The arrows run left to right at one height, from x -6.77 to 6.77. The rows give no zone or snap
 * point.
 */
#pragma once
// Scene 7's drop table: each block onto its outline.
#include <array>

#include "engine/registry.hpp"
#include "interaction/drag.hpp"

namespace bah {

// clang-format off
inline constexpr std::array<DropRow, 5> kS7Drag1Rows{{
    {.piece = "r1", .flag = 1, .step = "step3", .arrowAt = {-6.77f, 0.4042f}, .particles = "prtt", .sound = "tasksound"},
    {.piece = "r2", .flag = 2, .step = "step5", .arrowAt = {-3.49f, 0.4042f}, .particles = "prtt2", .sound = "tasksound"},
    {.piece = "r3", .flag = 3, .step = "step7", .arrowAt = {0.01f, 0.4042f}, .particles = "prtt3", .sound = "tasksound"},
    {.piece = "r4", .flag = 4, .step = "step9", .arrowAt = {3.41f, 0.4042f}, .particles = "prtt4", .sound = "tasksound"},
    {.piece = "r5", .flag = 5, .step = "step11", .arrowAt = {6.77f, 0.4042f}, .particles = "prtt5", .sound = "tasksound"},
}};
// clang-format on

class s7_Drag1 final : public OutlineDrag {
  // The same type goes on all five blocks, each with its own flag.
  BAH_COMPONENT(s7_Drag1)
  s7_Drag1() : OutlineDrag("scene7", kS7Drag1Rows) {}
};

}  // namespace bah
