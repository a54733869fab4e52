#include "engine/engine.hpp"

#include <nlohmann/json.hpp>

#include "engine/trace.hpp"

namespace bah {

void Engine::unloadScene() {
  std::vector<ObjectId> roots;
  world_.forEach([&](ObjectId id, Object& o) {
    if (!o.parent.valid() && !o.persistent) roots.push_back(id);
  });
  for (ObjectId id : roots) destroyTree(id);
  tweens_.dropDead();
  particles_.dropDead(world_);
  toDestroy_.clear();
  touching_.clear();
}

bool Engine::loadScene(int index) {
  std::string error;
  // The build list and the words, read by the first load (the words again while there are none).
  if ((loader_.sceneCount() == 0 && !loader_.loadBuildList(error)) ||
      (loader_.texts().all().empty() && !loader_.loadTexts(error))) {
    log_.error(error);
    failed_ = true;
    return false;
  }
  auto def = loader_.parse(index, registry_, particles_, error);
  if (!def) {
    log_.error(error);
    failed_ = true;
    return false;
  }
  // A press that would run nothing is a bad scene file, like any other.
  if (const auto faults = wiringFaults(*def); !faults.empty()) {
    for (const std::string& line : faults) log_.error(line);
    failed_ = true;
    return false;
  }
  if (beforeLoad && clock_.scene >= 0) beforeLoad(clock_.scene, index);
  unloadScene();
  clock_.scene = index;
  if (trace_->enabled()) trace_->event("load_scene", {{"index", index}});
  instantiate(*def);
  return true;
}

// The scene's objects into the world, then their components' set-up.
void Engine::instantiate(SceneDef& def) {
  std::vector<ObjectId> made;
  std::vector<std::pair<ObjectId, ObjectDef*>> stack;
  for (std::size_t i = def.objects.size(); i-- > 0;) stack.emplace_back(ObjectId{}, &def.objects[i]);
  while (!stack.empty()) {
    auto [parent, od] = stack.back();
    stack.pop_back();
    const ObjectId id = world_.create(od->object.name, parent);
    Object& o = *world_.get(id);
    const auto order = o.sceneOrder;
    const auto kids = o.children;
    o = std::move(od->object);
    o.sceneOrder = order;
    o.parent = parent;
    o.children = kids;
    for (auto& c : od->components) {
      c->engine_ = this;
      c->self_ = id;
      world_.get(id)->components.push_back(std::move(c));
    }
    made.push_back(id);
    for (std::size_t i = od->children.size(); i-- > 0;) stack.emplace_back(id, &od->children[i]);
  }
  // Set-up before the scene starts; a component may destroy its object here.
  for (ObjectId id : made) {
    for (std::size_t k = 0;; ++k) {
      Object* o = world_.get(id);
      if (!o || k >= o->components.size()) break;
      Component* c = o->components[k].get();
      if (c->awoken_ || c->removed_) continue;
      c->awoken_ = true;
      c->awake();
      if (world_.get(id) && !c->removed_) {
        live_.push_back(c);
        toStart_.push_back(c);
      }
    }
  }
}

}  // namespace bah
