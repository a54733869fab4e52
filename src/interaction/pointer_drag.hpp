#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/script.hpp"

namespace bah {

class Fields;

// Handlers without arguments that a drag raises at the end of its press,
// drag or release handler. Nothing in the game subscribes yet.
class DragEvent {
 public:
  using Handler = std::function<void()>;
  // The token unsubscribes this handler again.
  int subscribe(Handler h);
  void unsubscribe(int token);
  void raise();
  std::size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int next_ = 0;
};

// What every drag shares: the pointer point, the grab offset and the three events.
class PointerDrag : public Script {
 public:
  Vec3 screenPoint{};  // z is the depth of the pointer conversion; always 0 (orthographic camera)
  Vec3 offset{};       // piece position minus pointer point, taken at the press
  DragEvent ActionDownEvent, ActionMoveEvent, ActionUpEvent;

  void configure(Fields& f) override;

 protected:
  Vec3 pointerPoint() const;
  Vec3 worldPosition() const { return engine().world().worldPosition(self()); }
  void grab() { offset = worldPosition() - pointerPoint(); }
  // Puts the object under the pointer where it was grabbed, on the z 0 plane.
  void follow();
  void setOrder(int n);
  int currentOrder() const;
};

}  // namespace bah
