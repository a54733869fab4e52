/*
 * Adds the hint arrows, the effects and the two free drags, Drag and DragMixIngredients, to the
 * registry in one call; a new component of these headers needs its own line here.
 */
#include "interaction/register.hpp"

#include "engine/registry.hpp"
#include "interaction/arrows.hpp"
#include "interaction/effects.hpp"
#include "interaction/mix_ingredients.hpp"

namespace bah {

void registerInteraction(Registry& r) {
  r.add<DownArrowEffect>();
  r.add<LeftArrowEffect>();
  r.add<UpArrowEffect>();
  r.add<RightArrowEffect>();

  r.add<ReadyEffect>();
  r.add<LoopRotate>();
  r.add<Rotation>();
  r.add<RotateAxix>();
  r.add<ArrowEffect>();
  r.add<ButtonEffect>();
  r.add<ScaleBtnEffect>();
  r.add<BlinkEffect>();
  r.add<ScrollScript>();
  r.add<bgScrollling>();
  r.add<Drag>();
  r.add<CollisionScript>();
  r.add<DragMixIngredients>();
}

}  // namespace bah
