#include "scenes/scene_names.hpp"

#include "interaction/drag.hpp"
#include "scenes/stage_script.hpp"
#include "shell/scene_script.hpp"

namespace bah::names {

void List::add(unsigned parts, std::string_view by, std::string_view name) {
  uses_.push_back({std::string(name), parts, {}, {}, std::string(by)});
}

void List::add(unsigned parts, std::string_view by, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names) add(parts, by, n);
}

void List::script(std::string_view scene, std::vector<std::string> steps, std::string_view by) {
  uses_.push_back({std::string(scene), 0, std::string(scene), std::move(steps), std::string(by)});
}

void List::zoneDrag(std::string_view drag, std::string_view scene, std::span<const DropRow> rows) {
  const std::string by(drag);
  add(kSound, by + " press", "click");
  for (const DropRow& r : rows) {
    add(kSprite | kHitArea, by + " piece", r.piece);
    add(kSprite, by + " hint arrow", r.arrow == HintArrow::left ? "Arrowleft" : "Arrow");
    add(kSprite, by + " hint arrow", r.arrowHidden);
    if (!r.particles.empty()) add(kParticles, by + " drop", r.particles);
    if (!r.sound.empty()) add(kSound, by + " drop", r.sound);
    if (!r.pressOrder.object.empty()) add(kSprite, by + " press", r.pressOrder.object);
    if (!r.restOrder.object.empty()) add(kSprite, by + " drop", r.restOrder.object);
    for (std::string_view layer : r.layers)
      if (!layer.empty()) add(kSprite, by + " paint layer", layer);
    script(scene, {std::string(r.step)}, by + " drop");
  }
}

void List::outlineDrag(std::string_view drag, std::string_view scene, std::span<const DropRow> rows) {
  const std::string by(drag);
  add(kSound, by + " press", "click");
  add(kSprite, by + " hint arrow", "Arrow");
  for (const DropRow& r : rows) {
    add(kSprite | kHitArea, by + " piece", r.piece);
    add(kSprite, by + " outline", std::string(r.piece) + "a");
    if (!r.particles.empty()) add(kParticles, by + " drop", r.particles);
    if (!r.sound.empty()) add(kSound, by + " drop", r.sound);
    script(scene, {std::string(r.step)}, by + " drop");
  }
}

void List::wheels(std::string_view by, std::size_t count) {
  for (std::string_view w : std::span(kWheels).first(count)) add(0, by, w);
}

void List::endOfScene(int scene) {
  const SceneEnd* row = sceneEnd(scene);
  if (!row) return;
  const SceneEnd& e = *row;
  const std::string name = "scene" + std::to_string(scene), by = "the end of the scene";
  std::vector<std::string> steps{"next", "particles", "play"};
  if (e.btnmove) steps.emplace_back("btnmove");
  if (e.ssdd) steps.emplace_back("ssdd");
  script(name, steps, by);
  add(kButton | kHitArea, by, "next");
  add(kSound, by, {e.praise, "click"});
  if (e.stopTruckSound) add(kSound, by, "trucksound");
  for (std::string_view p : e.particles)
    if (!p.empty()) add(kParticles, by, p);
}

std::vector<Use> ofScene(int scene) {
  List l;
  switch (scene) {
    case 1: scene1(l); break;
    case 2:
    case 4: driveScene(l, scene); break;
    case 3: scene3(l); break;
    case 5:
    case 6: buttonScene(l, scene); break;
    case 7: scene7(l); break;
    case 8: scene8(l); break;
    case 9: scene9(l); break;
    case 10: scene10(l); break;
    default: return {};
  }
  l.endOfScene(scene);
  return l.take();
}

}  // namespace bah::names
