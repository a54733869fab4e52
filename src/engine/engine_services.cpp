#include "engine/engine.hpp"

#include <nlohmann/json.hpp>

#include "engine/trace.hpp"

// What the game asks of the device, each call traced before it is passed on.

namespace bah {

void Engine::playSound(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->sound) return;
  if (trace_->enabled()) trace_->event("sound", {{"object", o->name}, {"action", "play"}});
  audio_.play(id, *o->sound);
}

void Engine::playCue(ObjectId id) {
  if (Object* o = world_.get(id); o && o->sound) audio_.play(id, *o->sound);
}

void Engine::stopSound(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->sound) return;
  if (trace_->enabled()) trace_->event("sound", {{"object", o->name}, {"action", "stop"}});
  audio_.stop(id);
}

void Engine::startParticles(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->particles) return;
  if (trace_->enabled()) trace_->event("particles", {{"object", o->name}, {"action", "start"}});
  particles_.start(world_, id, clock_.t);
}

void Engine::stopParticles(ObjectId id) {
  Object* o = world_.get(id);
  if (!o || !o->particles) return;
  if (trace_->enabled()) trace_->event("particles", {{"object", o->name}, {"action", "stop"}});
  particles_.stop(id);
}

void Engine::setButtonEnabled(ObjectId id, bool on) {
  Object* o = world_.get(id);
  if (!o || !o->button) return;
  o->button->enabled = on;
  if (trace_->enabled()) trace_->event("button", {{"object", o->name}, {"enabled", on}});
}

void Engine::openUrl(const std::string& url) {
  if (trace_->enabled()) trace_->event("open_url", {{"url", url}});
  device_.openUrl(url);
}

void Engine::quit() {
  if (trace_->enabled()) trace_->event("quit", nlohmann::ordered_json::object());
  quit_ = true;
  device_.quit();
}

}  // namespace bah
