#include "interaction/drag.hpp"

#include <string>

#include "engine/fields.hpp"
#include "interaction/arrows.hpp"
#include "interaction/child_guide.hpp"

namespace bah {

namespace {
constexpr int kHeldOrder = 200;    // a held piece draws above everything
constexpr int kLiftedOrder = 400;  // outline style, before the rows bring it to 200
constexpr Color kOutlineFaint{1, 1, 1, 0.3f};
}  // namespace

// ---------------------------------------------------------------- DragPiece

void DragPiece::start() {
  pos = worldPosition();
  sortOrder = currentOrder();
}

void DragPiece::configure(Fields& f) {
  PointerDrag::configure(f);
  f.vec3("pos", pos);
  f.integer("sortOrder", sortOrder);
}

std::string_view DragPiece::pieceName() const {
  const Object* o = object();
  return o ? std::string_view(o->name) : std::string_view();
}

template <class Effect>
void DragPiece::moveArrow(std::string_view arrow, float pX, float pY) {
  hide(arrow);
  // The old bob would go on from the old place: stop it before moving.
  stopTweens(arrow);
  const ObjectId id = find(arrow);
  while (auto* c = engine().get<DownArrowEffect>(id)) engine().remove(c);
  while (auto* c = engine().get<LeftArrowEffect>(id)) engine().remove(c);
  place(arrow, {pX, pY, 0});
  engine().add<Effect>(id);
  show(arrow);
}

void DragPiece::downArrow(float pX, float pY) { moveArrow<DownArrowEffect>("Arrow", pX, pY); }
void DragPiece::leftArrow(float pX, float pY) { moveArrow<LeftArrowEffect>("Arrowleft", pX, pY); }

void DragPiece::pointArrow(const DropRow& row) {
  if (row.arrow == HintArrow::left) leftArrow(row.arrowAt.x, row.arrowAt.y);
  else downArrow(row.arrowAt.x, row.arrowAt.y);
}

void DragPiece::runSceneStep(std::string_view step) {
  if (Component* script = engine().script(engine().find(scene_), scene_)) engine().runStep(*script, step, typeName());
}

void DragPiece::backToRest() { engine().world().setWorldPosition(self(), pos); }

// ---------------------------------------------------------------- zone style

void ZoneDrag::press() {
  grab();
  // A copy: a scene step may create objects and move the name's storage.
  const std::string name(pieceName());
  bool cued = false;
  for (const DropRow& row : rows()) {
    if (row.piece != name) continue;
    engine().tweens().pause(self());
    setOrder(kHeldOrder);
    // Every row of a piece has the same cue, and a sound restarted in the
    // same frame is heard once: play it once.
    if (!cued) pressCue(row);
    cued = true;
    if (flagSet(row)) pointArrow(row);
  }
  ActionDownEvent.raise();
}

void ZoneDrag::pressCue(const DropRow& row) {
  if (!row.pressOrder.object.empty()) order(row.pressOrder.object, row.pressOrder.order);
  sound("click");
}

void ZoneDrag::drag() {
  follow();
  afterFollow();
  testDrop();
  ActionMoveEvent.raise();
}

void ZoneDrag::testDrop() {
  const std::string name(pieceName());
  for (const DropRow& row : rows()) {
    // Later rows see the snapped position and the flags as this row left them.
    if (row.piece != name || !row.zone.holds(worldPosition()) || !flagSet(row)) continue;
    log(row.log);
    if (Object* o = object(); o && row.snaps) o->position = {row.snap.x, row.snap.y, 0};
    runSceneStep(row.step);
    if (!row.particles.empty()) startParticles(row.particles);
    if (!row.sound.empty()) sound(row.sound);
    setOrder(sortOrder);
    if (!row.restOrder.object.empty()) order(row.restOrder.object, row.restOrder.order);
    if (row.settle > 0) tween(self(), TweenKind::scale, {.x = 1, .y = 1, .time = row.settle});
    engine().remove(this);  // at the end of the frame; this handler runs on
    clearFlag(row);
    hide(row.arrowHidden);
  }
}

void ZoneDrag::release() {
  engine().setCursorVisible(true);
  const std::string name(pieceName());
  // With every flag clear the piece stays where it was let go, tweens paused.
  const DropRow* missed = nullptr;
  for (const DropRow& row : rows()) {
    if (row.piece != name || !flagSet(row)) continue;
    engine().tweens().resume(self());
    setOrder(sortOrder);
    if (!row.restOrder.object.empty()) order(row.restOrder.object, row.restOrder.order);
    backToRest();
    hide(row.arrowHidden);
    releaseCue(row);
    if (!missed) missed = &row;
  }
  if (missed) ChildGuide::missed(*this, *missed);
  ActionUpEvent.raise();
}

// ---------------------------------------------------------------- outline style

void OutlineDrag::rightArrow(float pX, float pY) { moveArrow<LeftArrowEffect>("Arrowright", pX, pY); }

void OutlineDrag::press() {
  // The idle pulse ends here; the release starts a new one.
  engine().tweens().stop(self());
  grab();
  setOrder(kLiftedOrder);
  const std::string name(pieceName());
  setColor(name + "a", kOutlineFaint);
  bool clicked = false;
  for (const DropRow& row : rows()) {
    if (row.piece != name) continue;
    engine().tweens().pause(self());
    setOrder(kHeldOrder);
    if (!clicked) sound("click");
    clicked = true;
    if (flagSet(row)) downArrow(row.arrowAt.x, row.arrowAt.y);
  }
  ActionDownEvent.raise();
}

void OutlineDrag::drag() {
  follow();
  const std::string name(pieceName());
  for (const DropRow& row : rows())
    if (flagSet(row)) place_sprites(name, name + "a");
  ActionMoveEvent.raise();
}

// Goes by the flags, not by the piece's name: the first set flag whose
// overlap holds is placed.
void OutlineDrag::place_sprites(std::string_view first_object, std::string_view second_object) {
  // Without its outline there is nothing to put the piece on.
  if (!find(first_object).valid() || !find(second_object).valid()) return;
  for (const DropRow& row : rows()) {
    if (!flagSet(row)) continue;
    const Vec3 a = positionOf(first_object), b = positionOf(second_object);
    if (!(a.x > b.x - kReach && a.y > b.y - kReach && a.x < b.x + kReach && a.y < b.y + kReach)) continue;
    if (Component* c = engine().script(find(first_object), typeName())) engine().remove(c);
    hide(first_object);
    show(second_object);
    startParticles(row.particles);
    sound(row.sound);
    setOrder(0);
    runSceneStep(row.step);
    clearFlag(row);
    hide("Arrow");
    return;
  }
}

void OutlineDrag::release() {
  engine().setCursorVisible(true);
  const std::string name(pieceName());
  hide(name + "a");
  setOrder(sortOrder);
  backToRest();
  tween(self(), TweenKind::scale,
        {.x = 1.1f, .y = 1.1f, .time = 1.1f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  const DropRow* missed = nullptr;
  for (const DropRow& row : rows()) {
    if (row.piece != name || !flagSet(row)) continue;
    engine().tweens().resume(self());
    setOrder(sortOrder);
    backToRest();
    hide("Arrow");
    if (!missed) missed = &row;
  }
  if (missed) ChildGuide::missed(*this, *missed);
  ActionUpEvent.raise();
}

}  // namespace bah
