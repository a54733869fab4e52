/*
 * Ties each draggable piece of scene 3 to the place it belongs and to the step that continues the
 * chain. Tall and cut rows alternate with flags 1 to 8, the order in which the script hands the
 * pieces out.
 */
#pragma once
// Scene 3's drop table: each tall piece into the machine, each cut piece onto the stack.
#include <array>

#include "engine/registry.hpp"
#include "interaction/drag.hpp"

namespace bah {

// The x range comes first, then the y range; the tall pieces' snap point, 0.2864 and -0.3543, lies
// inside both.
inline constexpr Zone kMachineMouth{{-1, 3.37f}, {-1.75f, 1.29f}};
// Tall enough for the whole stack: the cut pieces snap at y -2.715, -2.5833, -2.449 and -2.298,
// each resting a little higher than the one before.
inline constexpr Zone kStack{{-0.43f, 4.62f}, {-3.18f, -0.94f}};
// Shared by the four tall rows, which also share one snap point.
inline constexpr Vec2 kOverMachine{1, 0.586f};
// Stays above the highest cut piece, which snaps at y -2.298.
inline constexpr Vec2 kOverStack{2.5f, -1.1665f};
// clang-format off
inline constexpr std::array<DropRow, 8> kS3Drag1Rows{{
    {.piece = "tall1", .flag = 1, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step7",
     .arrowAt = kOverMachine, .log = "tall 1 debug"},
    {.piece = "cut1", .flag = 2, .zone = kStack, .snap = {2.38f, -2.715f}, .step = "step10", .arrowAt = kOverStack,
     .log = "cut 1 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
    {.piece = "tall2", .flag = 3, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step12",
     .arrowAt = kOverMachine, .log = "tall 2 debug"},
    {.piece = "cut2", .flag = 4, .zone = kStack, .snap = {2.38f, -2.5833f}, .step = "step15", .arrowAt = kOverStack,
     .log = "cut 2 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
    {.piece = "tall3", .flag = 5, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step17",
     .arrowAt = kOverMachine, .log = "tall 3 debug"},
    {.piece = "cut3", .flag = 6, .zone = kStack, .snap = {2.38f, -2.449f}, .step = "step20", .arrowAt = kOverStack,
     .log = "cut 3 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
    {.piece = "tall4", .flag = 7, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step22",
     .arrowAt = kOverMachine, .log = "tall 4 debug"},
    {.piece = "cut4", .flag = 8, .zone = kStack, .snap = {2.38f, -2.298f}, .step = "step25", .arrowAt = kOverStack,
     .log = "cut 4 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
}};
// clang-format on

class s3_Drag1 final : public ZoneDrag {
  // One type serves all eight pieces; the script adds it to each piece in turn.
  BAH_COMPONENT(s3_Drag1)
  s3_Drag1() : ZoneDrag("scene3", kS3Drag1Rows) {}
};

}  // namespace bah
