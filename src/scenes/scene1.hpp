/*
 * Ties each draggable piece to a target zone, a snap point and the scene step that a drop there
 * runs. The digger has three rows, one per tree, and its flag tells which is due: the first two
 * zones overlap between x -1.83 and -1.37, so position alone would not. The flags and step names
 * must agree with the tree table and steps of scene 1.
 */
#pragma once
// Scene 1's drop table: the digger to each tree, each log onto the truck.
#include <array>

#include "engine/registry.hpp"
#include "interaction/drag.hpp"

namespace bah {

// The x range comes first, then the y range. All three logs share this zone but snap to different
// points inside it, such as (-1.017, -1.5924) for tz1.
inline constexpr Zone kTruckBed{{-3.63f, 0.56f}, {-2.85f, -0.73f}};
// clang-format off
inline constexpr std::array<DropRow, 6> kS1Drag1Rows{{
    {.piece = "machine", .flag = 1, .zone = {{-4.35f, -1.37f}, {-0.49f, 2.35f}}, .snap = {-3.2811f, 0.7706f},
     .step = "step3", .arrow = HintArrow::left, .arrowAt = {-3.53f, 0.77f}, .arrowHidden = "Arrowleft",
     .log = "machine 1 debug", .pressOrder = {"an1", 180}, .restOrder = {"an1", 50}},
    {.piece = "machine", .flag = 3, .zone = {{-1.83f, 1.03f}, {-0.42f, 2.27f}}, .snap = {-1.06f, 0.87f},
     .step = "step10", .arrow = HintArrow::left, .arrowAt = {-1.22f, 1}, .arrowHidden = "Arrowleft",
     .log = "machine 2 debug", .pressOrder = {"an1", 180}, .restOrder = {"an1", 50}},
    {.piece = "machine", .flag = 5, .zone = {{0.81f, 3.59f}, {-0.52f, 1.95f}}, .snap = {1.62f, 0.74f},
     .step = "step17", .arrow = HintArrow::left, .arrowAt = {1.4393f, 0.8566f}, .arrowHidden = "Arrowleft",
     .log = "machine 3 debug", .pressOrder = {"an1", 180}, .restOrder = {"an1", 50}},
    {.piece = "tz1", .flag = 2, .zone = kTruckBed, .snap = {-1.017f, -1.5924f}, .step = "scale1",
     .arrowAt = {-1.41f, -0.75f}, .log = "tz 1 debug"},
    {.piece = "tz2", .flag = 4, .zone = kTruckBed, .snap = {-1.84f, -1.57f}, .step = "scale2",
     .arrowAt = {-1.41f, -0.75f}, .log = "tz 2 debug"},
    {.piece = "tz3", .flag = 6, .zone = kTruckBed, .snap = {-1.284f, -1.2991f}, .step = "scale3",
     .arrowAt = {-1.41f, -0.75f}, .log = "tz 3 debug"},
}};
// clang-format on

class s1_Drag1 final : public ZoneDrag {
  // Adds no behaviour of its own; the rows alone set it apart from other zone drags.
  BAH_COMPONENT(s1_Drag1)
  s1_Drag1() : ZoneDrag("scene1", kS1Drag1Rows) {}
};

}  // namespace bah
