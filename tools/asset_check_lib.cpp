#include "asset_check_lib.hpp"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string_view>

#include "interaction/drag.hpp"
#include "interaction/pointer_drag.hpp"
#include "platform/component.hpp"
#include "platform/particles.hpp"
#include "platform/registry.hpp"
#include "shell/mainmenu.hpp"
#include "shell/scene_script.hpp"

namespace bah::asset_check {

namespace {

// ---------------------------------------------------------------- the game's table

struct Table {
  std::vector<Need> needs;

  void add(unsigned parts, const std::string& by, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) add(parts, by, n);
  }
  void add(unsigned parts, const std::string& by, std::string_view name) {
    needs.push_back({std::string(name), parts, {}, {}, by});
  }
  // The scene script, found by its own name and type: drag classes run their
  // drop steps on it that way (DragPiece::runSceneStep).
  void script(std::string_view scene, std::vector<std::string> steps, const std::string& by) {
    needs.push_back({std::string(scene), 0, std::string(scene), std::move(steps), by});
  }
};

void zoneDrag(Table& t, std::string_view drag, std::string_view scene, std::span<const DropRow> rows) {
  const std::string by(drag);
  t.add(kSound, by + " press", "click");
  for (const DropRow& r : rows) {
    t.add(kSprite | kHitArea, by + " piece", r.piece);
    t.add(kSprite, by + " hint arrow", r.arrow == HintArrow::left ? "Arrowleft" : "Arrow");
    t.add(kSprite, by + " hint arrow", r.arrowHidden);
    if (!r.particles.empty()) t.add(kParticles, by + " drop", r.particles);
    if (!r.sound.empty()) t.add(kSound, by + " drop", r.sound);
    if (!r.pressOrder.object.empty()) t.add(kSprite, by + " press", r.pressOrder.object);
    if (!r.restOrder.object.empty()) t.add(kSprite, by + " drop", r.restOrder.object);
    for (std::string_view layer : r.layers)
      if (!layer.empty()) t.add(kSprite, by + " paint layer", layer);
    t.script(scene, {std::string(r.step)}, by + " drop");
  }
}

void outlineDrag(Table& t, std::string_view drag, std::string_view scene, std::span<const DropRow> rows) {
  const std::string by(drag);
  t.add(kSound, by + " press", "click");
  t.add(kSprite, by + " hint arrow", "Arrow");
  for (const DropRow& r : rows) {
    t.add(kSprite | kHitArea, by + " piece", r.piece);
    t.add(kSprite, by + " outline", std::string(r.piece) + "a");
    if (!r.particles.empty()) t.add(kParticles, by + " drop", r.particles);
    if (!r.sound.empty()) t.add(kSound, by + " drop", r.sound);
    t.script(scene, {std::string(r.step)}, by + " drop");
  }
}

// SceneScript::next, particles and play, driven by the scene's row of the end table.
void endOfScene(Table& t, int n) {
  const SceneEnd& e = sceneEnd(n);
  const std::string scene = "scene" + std::to_string(n), by = "the end of the scene";
  std::vector<std::string> steps{"next", "particles", "play"};
  if (e.btnmove) steps.emplace_back("btnmove");
  if (e.ssdd) steps.emplace_back("ssdd");
  t.script(scene, steps, by);
  t.add(kButton | kHitArea, by, "next");
  t.add(kSound, by, {e.praise, "click"});
  if (e.stopTruckSound) t.add(kSound, by, "trucksound");
  for (std::string_view p : e.particles)
    if (!p.empty()) t.add(kParticles, by, p);
}

void wheels(Table& t, const std::string& by, int count) {
  static constexpr std::string_view kWheels[] = {"t1", "t2", "t3", "t4"};
  for (int i = 0; i < count; ++i) t.add(0, by, kWheels[i]);
}

// The names each script's own steps look up, read off src/scenes and
// src/shell; keep in step with them.
void menu(Table& t, const SceneDef& scene) {
  const std::string by = "mainmenu script";
  t.add(0, by, {"man", "text", "pop"});
  t.add(kButton, by, {"play", "rate", "PrivacyPolicies"});
  t.add(kSound, by, {"bgsound", "click"});
  // The panels it switches on and the bar it fills are named by its fields.
  std::vector<const ObjectDef*> todo;
  for (const ObjectDef& o : scene.objects) todo.push_back(&o);
  while (!todo.empty()) {
    const ObjectDef* o = todo.back();
    todo.pop_back();
    for (const ObjectDef& c : o->children) todo.push_back(&c);
    for (const auto& c : o->components) {
      const auto* m = dynamic_cast<const mainmenu*>(c.get());
      if (!m) continue;
      const struct {
        const char* field;
        const std::string& name;
        unsigned parts;
      } fields[] = {{"Policy", m->Policy, 0},
                    {"CloseBtns", m->CloseBtns, 0},
                    {"FillingBar", m->FillingBar, kSprite},
                    {"LoadingBg", m->LoadingBg, 0},
                    {"NativeAd", m->NativeAd, 0}};
      for (const auto& f : fields) t.add(f.parts, std::string("mainmenu field ") + f.field, f.name);
    }
  }
}

void scene1(Table& t) {
  const std::string by = "scene1 script";
  t.add(0, by, "truck");
  wheels(t, by, 4);
  t.add(kSprite, by, {"tree1", "tree2", "tree3", "tall1", "tall2", "tall3", "m1", "m2", "m3", "an1"});
  t.add(kSprite | kHitArea, by, {"machine", "tz1", "tz2", "tz3"});
  t.add(kSound, by, {"trucksound", "buffsound", "treesound"});
  t.add(kParticles, by, {"pp1", "pp2", "pp3"});
  zoneDrag(t, "s1_Drag1", "scene1", kS1Drag1Rows);
}

void driveScene(Table& t, int n) {
  const std::string by = "scene" + std::to_string(n) + " script";
  t.add(0, by, {"truck", "stageCamera"});
  wheels(t, by, 4);
  t.add(kSound, by, "trucksound");
}

void scene3(Table& t) {
  const std::string by = "scene3 script";
  t.add(0, by, {"truck", "jf", "machine"});
  wheels(t, by, 4);
  t.add(kSprite | kHitArea, by, {"tall1", "tall2", "tall3", "tall4", "cut1", "cut2", "cut3", "cut4"});
  t.add(kSound, by, {"trucksound", "buffsound"});
  t.add(kParticles, by, "pp1");
  zoneDrag(t, "s3_Drag1", "scene3", kS3Drag1Rows);
}

void buttonScene(Table& t, int n, int wheelCount) {
  const std::string by = "scene" + std::to_string(n) + " script";
  t.add(0, by, {"truck", "stageCamera"});
  wheels(t, by, wheelCount);
  t.add(kButton, by, "btn1");
  t.add(kSound, by, {"click", "trucksound"});
}

void scene7(Table& t) {
  t.add(0, "scene7 script", "stageCamera");
  t.add(kSprite | kHitArea, "scene7 script", {"r1", "r2", "r3", "r4", "r5"});
  outlineDrag(t, "s7_Drag1", "scene7", kS7Drag1Rows);
}

void scene8(Table& t) {
  const std::string by = "scene8 script";
  t.add(0, by, "stageCamera");
  t.add(kSprite | kHitArea, by, {"d1", "d2", "d3", "d4", "roof1", "roof2", "roof3", "roof4", "hammer"});
  t.add(kSprite, by, {"keel1", "keel2", "keel3", "keel4", "keel5", "k1", "k2", "k3", "k4", "k5"});
  t.add(kSound, by, {"hamer", "tasksound"});
  t.add(kParticles, by, {"prtt9", "prtt10", "prtt11", "prtt12", "prtt13"});
  outlineDrag(t, "s8_Drag1", "scene8", kS8Drag1Rows);
  zoneDrag(t, "s8_Drag2", "scene8", kS8Drag2Rows);
}

void scene9(Table& t) {
  t.add(kSprite | kHitArea, "scene9 script", {"grass", "wall"});
  outlineDrag(t, "s9_Drag1", "scene9", kS9Drag1Rows);
}

void scene10(Table& t) {
  const std::string by = "scene10 script";
  t.add(0, by, {"bar", "stageCamera"});
  t.add(kButton, by, {"blue", "green", "red"});
  t.add(kSprite | kHitArea, by, "shower");
  t.add(kSound, by, {"click", "spraysound"});
  t.add(kParticles, by, {"pg", "pb", "pr"});
  zoneDrag(t, "s10_Drag1", "scene10", kS10Drag1Rows);
  // The spray gun's own cues, beside its rows.
  t.add(kSound, "s10_Drag1 spray", "spraysound");
  t.add(kParticles, "s10_Drag1 spray", {"pg", "pb", "pr"});
}

void finale(Table& t) {
  const std::string by = "scene11 script";
  t.add(kButton, by, {"replay", "home", "rateUs"});
  t.add(kSound, by, {"yeee", "click"});
  t.add(kParticles, by, {"pr1", "pr2", "pr3", "pr4"});
}

// ---------------------------------------------------------------- checking

const char* partName(unsigned bit) {
  switch (bit) {
    case kSprite: return "sprite";
    case kSound: return "sound";
    case kParticles: return "particles";
    case kButton: return "button";
    case kHitArea: return "hit area";
  }
  return "?";
}

bool hasStep(const ObjectDef& o, const std::string& step) {
  for (const auto& c : o.components)
    if (c->findStep(step)) return true;
  return false;
}

class Report {
 public:
  explicit Report(const std::string& file) : file_(file) {}
  // Each problem once, however many lookups run into it.
  void say(const std::string& object, const std::string& key, const std::string& what) {
    if (said_.insert(object + '\n' + key).second) lines_.push_back(file_ + ": object \"" + object + "\": " + what);
  }
  void sayPlain(const std::string& what) {
    if (said_.insert(what).second) lines_.push_back(file_ + ": " + what);
  }
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  const std::string& file_;
  std::set<std::string> said_;
  std::vector<std::string> lines_;
};

}  // namespace

std::vector<Need> gameNeeds(int buildIndex, const SceneDef& scene) {
  Table t;
  switch (buildIndex) {
    case 0: menu(t, scene); break;
    case 1: scene1(t); break;
    case 2: driveScene(t, 2); break;
    case 3: scene3(t); break;
    case 4: driveScene(t, 4); break;
    case 5: buttonScene(t, 5, 2); break;
    case 6: buttonScene(t, 6, 4); break;
    case 7: scene7(t); break;
    case 8: scene8(t); break;
    case 9: scene9(t); break;
    case 10: scene10(t); break;
    case 11: finale(t); break;
    default: break;
  }
  if (buildIndex >= 1 && buildIndex <= 10) endOfScene(t, buildIndex);
  return std::move(t.needs);
}

std::vector<std::string> checkScene(const SceneDef& scene, const std::vector<Need>& needs, const SceneLoader& loader,
                                    const ParticleSystem& fx) {
  std::map<std::string, std::vector<const ObjectDef*>> byName;
  std::vector<const ObjectDef*> all;
  std::vector<const ObjectDef*> todo;
  for (const ObjectDef& o : scene.objects) todo.push_back(&o);
  while (!todo.empty()) {
    const ObjectDef* o = todo.back();
    todo.pop_back();
    all.push_back(o);
    byName[o->object.name].push_back(o);
    for (const ObjectDef& c : o->children) todo.push_back(&c);
  }

  Report r(scene.file);
  for (const Need& n : needs) {
    if (n.name.empty()) {
      r.sayPlain(n.by + " names no object");
      continue;
    }
    const auto it = byName.find(n.name);
    if (it == byName.end()) {
      r.say(n.name, "missing", "missing (" + n.by + ")");
      continue;
    }
    if (it->second.size() > 1)
      r.say(n.name, "twice",
            "appears " + std::to_string(it->second.size()) + " times; a lookup finds only one (" + n.by + ")");
    const ObjectDef& o = *it->second.front();
    const Object& ob = o.object;
    const bool has[] = {ob.sprite.has_value(), ob.sound.has_value(), ob.particles.has_value(), ob.button.has_value(),
                        ob.hitArea.has_value()};
    for (unsigned i = 0; i < 5; ++i) {
      const unsigned bit = 1u << i;
      if ((n.parts & bit) && !has[i])
        r.say(n.name, partName(bit), std::string("has no ") + partName(bit) + " (" + n.by + ")");
    }
    if (!n.component.empty()) {
      bool found = false;
      for (const auto& c : o.components) found = found || c->typeName() == n.component;
      if (!found) r.say(n.name, "component " + n.component, "has no component " + n.component + " (" + n.by + ")");
    }
    for (const std::string& step : n.steps)
      if (!hasStep(o, step))
        r.say(n.name, "step " + step, "no script on it has step \"" + step + "\" (" + n.by + ")");
  }

  // What holds for every object, whatever the code looks up.
  for (const ObjectDef* o : all) {
    const Object& ob = o->object;
    if (ob.button) {
      if (!ob.hitArea) r.say(ob.name, "hit area", "is a button without a hit area, so it cannot be pressed");
      const Button& b = *ob.button;
      const auto target = byName.find(b.target);
      if (b.step.empty()) {
        r.say(ob.name, "button step", "button runs no step");
      } else if (target == byName.end()) {
        r.say(ob.name, "button target", "button target \"" + b.target + "\" is not in the scene");
      } else if (!hasStep(*target->second.front(), b.step)) {
        r.say(ob.name, "button step",
              "button runs step \"" + b.step + "\" on \"" + b.target + "\", which no script there has");
      }
    }
    for (const auto& c : o->components)
      if (dynamic_cast<const PointerDrag*>(c.get()) && !ob.hitArea)
        r.say(ob.name, "hit area", "is draggable (" + std::string(c->typeName()) + ") but has no hit area");
    if (ob.particles)
      if (const ParticlePreset* p = fx.preset(ob.particles->preset)) {
        std::string full;
        std::error_code ec;
        if (!loader.resolve("sprites/" + p->picture, full) || !std::filesystem::is_regular_file(full, ec))
          r.say(ob.name, "particle picture",
                "particle preset \"" + ob.particles->preset + "\" draws missing file sprites/" + p->picture);
      }
  }
  return r.take();
}

std::vector<std::string> checkAssets(const std::string& assetsRoot, const Registry& reg, const NeedsTable& needs) {
  std::vector<std::string> out;
  SceneLoader loader(assetsRoot);
  ParticleSystem fx;
  std::string full, error;
  // As the engine does: no presets file means no presets, and scenes naming one fail.
  if (loader.resolve("particles.json", full) && std::filesystem::exists(full) && !fx.loadPresets(full, error))
    out.push_back(error);
  if (!loader.loadBuildList(error)) {
    out.push_back(error);
    return out;
  }
  for (int i = 0; i < loader.sceneCount(); ++i) {
    const auto scene = loader.parse(i, reg, fx, error);
    if (!scene) {
      out.push_back(error);
      continue;
    }
    for (std::string& line : checkScene(*scene, needs(i, *scene), loader, fx)) out.push_back(std::move(line));
  }
  return out;
}

}  // namespace bah::asset_check
