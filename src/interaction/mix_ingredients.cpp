/*
 * Lets an ingredient be dragged freely and fastens it when a scene step finds it in the bowl.
 * Pointer handlers only move the object and raise events; letting go tests nothing by itself. The
 * test and the fastening happen in doBasicCollison, after which the piece can no longer be picked
 * up.
 */
#include "interaction/mix_ingredients.hpp"

#include <array>
#include <vector>

#include "engine/fields.hpp"

namespace bah {

namespace {
const std::array<StepEntry, 1> kSteps{BAH_STEP(DragMixIngredients, doBasicCollison)};
}

std::span<const StepEntry> DragMixIngredients::steps() const { return kSteps; }

void DragMixIngredients::configure(Fields& f) {
  PointerDrag::configure(f);
  f.vec3("pos", pos);
  f.text("myobj", myobj);
}

void DragMixIngredients::start() {
  if (const Object* o = object()) pos = o->position;
}

void DragMixIngredients::press() {
  grab();
  ActionDownEvent.raise();
}

void DragMixIngredients::drag() {
  follow();
  ActionMoveEvent.raise();
}

void DragMixIngredients::release() {
  engine().setCursorVisible(true);
  ActionUpEvent.raise();
}

bool DragMixIngredients::doBasicCollison() {
  const Vec3 p = worldPosition();
  if (!(p.x > kBowlLeft && p.x < kBowlRight && p.y > kBowlBottom && p.y < kBowlTop)) return false;
  hide("Arrow");
  setEnabled(false);
  // The component is removed only at the end of the frame, so the hit area is switched off at once
  // to stop further touches.
  if (Object* o = object(); o && o->hitArea) o->hitArea->enabled = false;
  engine().remove(this);
  if (Object* o = object()) o->hitArea.reset();
  // Sinks the piece and its active children behind the rest: order 10 becomes -40, and their order
  // among themselves is kept.
  changeOrder(-50);
  return true;
}

void DragMixIngredients::changeOrder(int i) {
  // Not clamped: orders may go below zero.
  std::vector<ObjectId> todo{self()};
  while (!todo.empty()) {
    const ObjectId id = todo.back();
    todo.pop_back();
    Object* o = engine().get(id);
    if (!o) continue;
    if (o->sprite) o->sprite->order += i;
    // An inactive child is skipped with everything below it; the object itself is shifted even
    // when inactive.
    for (ObjectId k : o->children)
      if (const Object* c = engine().get(k); c && c->active) todo.push_back(k);
  }
}

}  // namespace bah
