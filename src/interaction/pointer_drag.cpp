/*
 * Gives the drags their shared movement, sorting-order access and events. The press stores an
 * offset that each later follow() adds to the pointer, and the derived classes raise the events
 * themselves.
 */
#include "interaction/pointer_drag.hpp"

#include <algorithm>

#include "engine/fields.hpp"

namespace bah {

// Tokens count up and are not reused, so an old token cannot remove a later handler.
int DragEvent::subscribe(Handler h) {
  handlers_.emplace_back(next_, std::move(h));
  return next_++;
}

void DragEvent::unsubscribe(int token) {
  handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [&](auto& e) { return e.first == token; }),
                  handlers_.end());
}

void DragEvent::raise() {
  if (handlers_.empty()) return;
  // A handler may subscribe or unsubscribe while the event is raised.
  const auto now = handlers_;
  // The copy decides who is called: a handler unsubscribed midway still runs this time, and a new
  // one waits for the next raise.
  for (auto& [token, h] : now)
    if (h) h();
}

void PointerDrag::configure(Fields& f) {
  f.vec3("screenPoint", screenPoint);
  f.vec3("offset", offset);
}

Vec3 PointerDrag::pointerPoint() const { return engine().screenToWorld(engine().pointerScreen()); }

void PointerDrag::follow() {
  // A piece at x 2 grabbed at 2.5 has offset -0.5; with the pointer at 4 it goes to 3.5.
  const Vec3 p = pointerPoint() + offset;
  engine().world().setWorldPosition(self(), {p.x, p.y, 0});
}

void PointerDrag::setOrder(int n) {
  if (Object* o = object(); o && o->sprite) o->sprite->order = n;
}

int PointerDrag::currentOrder() const {
  const Object* o = object();
  return o && o->sprite ? o->sprite->order : 0;
}

}  // namespace bah
