#pragma once
#include <span>
#include <string>

#include "engine/registry.hpp"
#include "interaction/pointer_drag.hpp"

namespace bah {

// A free drag for the bowl: follows the pointer, stays where it is let go.
// `doBasicCollison` fastens it once it lies in the bowl; the scene's wiring
// runs it by name.
class DragMixIngredients final : public PointerDrag {
  BAH_COMPONENT(DragMixIngredients)
  Vec3 pos{};         // local position at the start; never moved back to
  std::string myobj;  // given with the scene, never read

  void start() override;
  void press() override;
  void drag() override;
  void release() override;
  void configure(Fields& f) override;
  std::span<const StepEntry> steps() const override;

  // True when the object was inside the bowl and is now fastened there.
  bool doBasicCollison();
  // Adds `i` to the sorting order of every sprite in the active hierarchy.
  void changeOrder(int i);

  static constexpr float kBowlLeft = 1.16f, kBowlRight = 2.31f;  // world units, strict
  static constexpr float kBowlBottom = 0.67f, kBowlTop = 2.55f;
};

}  // namespace bah
