#include "asset_check_lib.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "engine/component.hpp"
#include "engine/files.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"
#include "engine/texts.hpp"
#include "interaction/pointer_drag.hpp"
#include "shell/mainmenu.hpp"

namespace bah::asset_check {

namespace {

// ---------------------------------------------------------------- the game's table

// The menu and the finale are not building scenes: their names are kept here,
// in step with src/shell.
void menu(names::List& t, const SceneDef& scene) {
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

void finale(names::List& t) {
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
  // A line already made whole, file and object named.
  void sayLine(const std::string& line) {
    if (said_.insert(line).second) lines_.push_back(line);
  }
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  const std::string& file_;
  std::set<std::string> said_;
  std::vector<std::string> lines_;
};

}  // namespace

// By the scene's file, whose script it holds, not by its place in the build
// list: a scene put in between would shift the places.
std::vector<Need> gameNeeds(int /*buildIndex*/, const SceneDef& scene) {
  names::List t;
  const std::string_view file = scene.file;
  constexpr std::string_view kHead = "scenes/scene", kTail = ".json";
  if (file == "scenes/mainmenu.json") {
    menu(t, scene);
  } else if (file == "scenes/scene11.json") {
    finale(t);
  } else if (file.starts_with(kHead) && file.ends_with(kTail)) {
    const std::string_view digits = file.substr(kHead.size(), file.size() - kHead.size() - kTail.size());
    int n = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (ec == std::errc() && end == digits.data() + digits.size()) return names::ofScene(n);
  }
  return t.take();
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
      if (!hasStep(o, step)) r.say(n.name, "step " + step, "no script on it has step \"" + step + "\" (" + n.by + ")");
  }

  // What holds for every object, whatever the code looks up.
  for (const ObjectDef* o : all) {
    const Object& ob = o->object;
    if (ob.button) {
      if (!ob.hitArea) r.say(ob.name, "hit area", "is a button without a hit area, so it cannot be pressed");
      // A wired step nothing takes is the engine's own load check, below.
      if (ob.button->step.empty()) r.say(ob.name, "button step", "button runs no step");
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
  for (const std::string& line : wiringFaults(scene)) r.sayLine(line);
  return r.take();
}

std::vector<std::string> checkLanguages(const SceneLoader& loader) {
  std::vector<std::string> out;
  std::string folder;
  if (!loader.resolve("texts", folder)) return out;
  std::error_code ec;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back("texts/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  const Texts& first = loader.texts();
  for (const std::string& rel : files) {
    if (rel == Texts::file()) continue;
    std::string full, text, error;
    Texts other;
    if (!loader.resolve(rel, full)) {
      out.push_back(rel + ": path leaves the assets folder");
      continue;
    }
    if (const std::string why = readRegularFile(full, kMaxDataFile, text); !why.empty()) {
      out.push_back(std::string(rel).append(": ").append(why));
      continue;
    }
    if (!other.parse(text, rel, error)) {
      out.push_back(error);
      continue;
    }
    for (const auto& [name, words] : first.all())
      if (!other.find(name))
        out.push_back(std::string(rel)
                          .append(": no words \"")
                          .append(name)
                          .append("\" (")
                          .append(Texts::file())
                          .append(" has them)"));
    for (const auto& [name, words] : other.all())
      if (!first.find(name))
        out.push_back(std::string(rel).append(": \"").append(name).append("\": not in ").append(Texts::file()));
  }
  return out;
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
  if (!loader.loadTexts(error)) out.push_back(error);  // then each scene's words are a line too
  for (std::string& line : checkLanguages(loader)) out.push_back(std::move(line));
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
