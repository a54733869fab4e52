#pragma once
#include <string_view>

#include "engine/engine.hpp"

namespace bah {

// What scene scripts and game components are written in: every action of the
// chain notation, each finding its object by name at the moment it runs.
// A missing object makes the action do nothing.
class Script : public Component {
 protected:
  ObjectId find(std::string_view name) const { return engine().find(name); }
  Object* obj(std::string_view name) const { return engine().get(find(name)); }

  // Tween commands; the completion runs on this script's object unless told otherwise.
  void move(std::string_view name, TweenArgs a) { tween(find(name), TweenKind::move, a); }
  void scale(std::string_view name, TweenArgs a) { tween(find(name), TweenKind::scale, a); }
  void rotate(std::string_view name, TweenArgs a) { tween(find(name), TweenKind::rotate, a); }
  void shake(std::string_view name, TweenArgs a) { tween(find(name), TweenKind::shake, a); }
  void tween(ObjectId id, TweenKind kind, TweenArgs a) {
    if (!a.thenTarget.valid()) a.thenTarget = self();
    if (engine().get(id)) engine().expectStep(a.thenTarget, a.then, typeName());
    engine().tweens().add(id, kind, a);
  }
  void stopTweens(std::string_view name) { engine().tweens().stop(find(name)); }
  void pauseTweens(std::string_view name) { engine().tweens().pause(find(name)); }
  void resumeTweens(std::string_view name) { engine().tweens().resume(find(name)); }

  void after(float seconds, std::string_view step) { engine().after(*this, seconds, step); }
  void run(std::string_view step) { engine().runStep(*this, step); }

  void sound(std::string_view name) { engine().playSound(find(name)); }
  void stopSound(std::string_view name) { engine().stopSound(find(name)); }
  void startParticles(std::string_view name) { engine().startParticles(find(name)); }
  void stopParticles(std::string_view name) { engine().stopParticles(find(name)); }

  void show(std::string_view name) { setColor(name, {1, 1, 1, 1}); }
  void hide(std::string_view name) { setColor(name, {1, 1, 1, 0}); }
  void setColor(std::string_view name, Color c) {
    if (Object* o = obj(name); o && o->sprite) o->sprite->color = c;
  }
  void order(std::string_view name, int n) {
    if (Object* o = obj(name); o && o->sprite) o->sprite->order = n;
  }

  void place(std::string_view name, Vec3 world) { engine().world().setWorldPosition(find(name), world); }
  Vec3 positionOf(std::string_view name) const { return engine().world().worldPosition(find(name)); }
  void parent(std::string_view name, std::string_view to) {
    if (ObjectId p = find(to); p.valid()) engine().world().setParent(find(name), p);
  }
  void detach(std::string_view name) { engine().world().setParent(find(name), {}); }
  // Turns at once about the object's own axes.
  void turn(std::string_view name, Vec3 degrees) {
    if (Object* o = obj(name)) o->rotation = o->rotation + degrees;
  }
  void activate(std::string_view name) { engine().setActive(find(name), true); }
  void deactivate(std::string_view name) { engine().setActive(find(name), false); }
  void enableButton(std::string_view name) { engine().setButtonEnabled(find(name), true); }
  void disableButton(std::string_view name) { engine().setButtonEnabled(find(name), false); }

  void loadScene(int index) { engine().requestLoad(index); }
  void log(std::string_view text) { engine().log().info(text); }

  template <class T>
  T* addTo(std::string_view name) {
    return engine().add<T>(find(name));
  }
};

}  // namespace bah
