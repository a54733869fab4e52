/*
 * Holds what scene 8 needs to react to a drop, in two tables used one after the other. Rows with
 * flags 1 to 8 each have their own piece and lead to the next building step. Rows 9 to 13 all move
 * the one hammer, and each leads to the step that starts the strike on its nail. The flags run on
 * from one table to the next because the script raises both sets through the same flag call, so a
 * number must not be used twice.
 */
#pragma once
// Scene 8's drop tables: the walls and roof pieces onto their outlines, the
// hammer onto each nail.
#include <array>

#include "engine/registry.hpp"
#include "interaction/drag.hpp"

namespace bah {

// clang-format off
inline constexpr std::array<DropRow, 8> kS8Drag1Rows{{
    {.piece = "d1", .flag = 1, .step = "step3", .arrowAt = {-5.08f, 0.4042f}, .particles = "prtt", .sound = "tasksound"},
    {.piece = "d2", .flag = 2, .step = "step5", .arrowAt = {-1.82f, 0.4042f}, .particles = "prtt2", .sound = "tasksound"},
    {.piece = "d3", .flag = 3, .step = "step7", .arrowAt = {1.71f, 0.4042f}, .particles = "prtt3", .sound = "tasksound"},
    {.piece = "d4", .flag = 4, .step = "step9", .arrowAt = {5.17f, 0.4042f}, .particles = "prtt4", .sound = "tasksound"},
    {.piece = "roof1", .flag = 5, .step = "step12", .arrowAt = {-5.18f, 1.8f}, .particles = "prtt5", .sound = "tasksound"},
    {.piece = "roof2", .flag = 6, .step = "step14", .arrowAt = {-1.71f, 1.8f}, .particles = "prtt6", .sound = "tasksound"},
    {.piece = "roof3", .flag = 7, .step = "step17", .arrowAt = {1.77f, 1.8f}, .particles = "prtt7", .sound = "tasksound"},
    {.piece = "roof4", .flag = 8, .step = "step20", .arrowAt = {5.12f, 1.8f}, .particles = "prtt8", .sound = "tasksound"},
}};
// clang-format on

class s8_Drag1 final : public OutlineDrag {
  // The script adds this to a piece after sliding it in, and raises that piece's flag.
  BAH_COMPONENT(s8_Drag1)
  s8_Drag1() : OutlineDrag("scene8", kS8Drag1Rows) {}
};

// The hammer, one row per nail.
// clang-format off
inline constexpr std::array<DropRow, 5> kS8Drag2Rows{{
    {.piece = "hammer", .flag = 9, .zone = {{-7.8f, -5.15f}, {-0.4f, 2.14f}}, .snap = {-5.5196f, 0.2396f},
     .step = "hammer1", .arrowAt = {-7.0175f, 1.5386f}, .log = "hammer 1 debug"},
    {.piece = "hammer", .flag = 10, .zone = {{-4.65f, -1.43f}, {-0.5f, 2.3f}}, .snap = {-2.1943f, 0.2559f},
     .step = "hammer2", .arrowAt = {-3.66f, 1.5386f}, .log = "hammer 2 debug"},
    {.piece = "hammer", .flag = 11, .zone = {{-1.24f, 2.11f}, {-0.47f, 2.15f}}, .snap = {1.25f, 0.2511f},
     .step = "hammer3", .arrowAt = {-0.2065f, 1.5386f}, .log = "hammer 3 debug"},
    {.piece = "hammer", .flag = 12, .zone = {{2.25f, 5.64f}, {-0.42f, 2.33f}}, .snap = {4.7254f, 0.2649f},
     .step = "hammer4", .arrowAt = {3.25f, 1.5386f}, .log = "hammer 4 debug"},
    {.piece = "hammer", .flag = 13, .zone = {{5.61f, 8.81f}, {-0.48f, 2.31f}}, .snap = {8.0808f, 0.2561f},
     .step = "hammer5", .arrowAt = {6.6171f, 1.5386f}, .log = "hammer 5 debug"},
}};
// clang-format on

class s8_Drag2 final : public ZoneDrag {
  // Five rows name the same piece, so only the flag tells them apart. Position would not do: a
  // hammer at x 5.62 and y 1 lies in the zones of both flag 12 and flag 13.
  BAH_COMPONENT(s8_Drag2)
  s8_Drag2() : ZoneDrag("scene8", kS8Drag2Rows) {}
};

}  // namespace bah
