#include "engine/engine.hpp"

namespace bah {

void Engine::pointerDown(Vec2 s) { pointerQueue_.push_back({PointerEvent::down, s}); }
void Engine::pointerMove(Vec2 s) { pointerQueue_.push_back({PointerEvent::move, s}); }
void Engine::pointerUp(Vec2 s) { pointerQueue_.push_back({PointerEvent::up, s}); }

void Engine::deliverPointer() {
  // A component added while the finger is already down waits for the next press.
  auto each = [&](ObjectId id, bool needPress, auto&& call) {
    Object* o = world_.get(id);
    if (!o) return;
    scratch_.clear();
    for (auto& c : o->components)
      if (!c->removed_ && c->enabled_ && c->started_ && (!needPress || c->pressed_)) scratch_.push_back(c.get());
    for (Component* c : scratch_)
      if (!c->removed_) call(*c);
  };
  pressedThisFrame_ = false;
  // By index, and the event copied: a handler may queue another event, which
  // grows the queue under this loop and is handled in this frame too.
  for (std::size_t next = 0; next < pointerQueue_.size();) {
    const PointerEvent ev = pointerQueue_[next++];
    pointer_ = ev.screen;
    switch (ev.kind) {
      case PointerEvent::down: {
        if (held_) break;
        held_ = true;
        pressedThisFrame_ = true;
        ++pointerEdges_;
        pressed_ = hitTest(screenToWorld(ev.screen));
        const Object* o = world_.get(pressed_);
        buttonArmed_ = o && o->button && o->button->enabled;
        each(pressed_, false, [](Component& c) {
          c.pressed_ = true;
          c.press();
        });
        break;
      }
      case PointerEvent::move: break;
      case PointerEvent::up: {
        if (!held_) break;
        held_ = false;
        ++pointerEdges_;
        const ObjectId was = pressed_;
        pressed_ = {};
        each(was, true, [](Component& c) {
          c.pressed_ = false;
          c.release();
        });
        const Object* o = world_.get(was);
        if (buttonArmed_ && o && o->button && o->button->enabled && world_.activeInHierarchy(was) &&
            hitTest(screenToWorld(ev.screen)) == was) {
          const Button b = *o->button;
          runStep(world_.find(b.target), b.step);
        }
        buttonArmed_ = false;
        break;
      }
    }
  }
  pointerQueue_.clear();
  if (held_ && !pressedThisFrame_) each(pressed_, true, [](Component& c) { c.drag(); });
}

}  // namespace bah
