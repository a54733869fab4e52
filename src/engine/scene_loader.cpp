#include "engine/scene_loader.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/component.hpp"
#include "engine/fields.hpp"
#include "engine/files.hpp"
#include "engine/json_text.hpp"
#include "engine/particles.hpp"
#include "engine/registry.hpp"

namespace bah {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Names and keys come from the file: a newline or other control byte in one
// would split the error line, so they are written as escapes.
std::string oneLine(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != 0x7f) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

bool readText(const std::string& full, const std::string& rel, std::string& out, std::string& error) {
  bool missing = false;
  const std::string why = readRegularFile(full, kMaxDataFile, out, missing);
  if (why.empty()) return true;
  error = rel + ": " + (missing ? std::string("cannot open the file") : why);
  return false;
}

bool readJson(const std::string& full, const std::string& rel, json& out, std::string& error) {
  std::string text;
  return readText(full, rel, text, error) && parseJson(text, rel, out, error);
}

struct Reader {
  const SceneLoader& loader;
  const Registry& reg;
  const ParticleSystem& fx;
  std::string file;
  std::string error;

  bool fail(const std::string& object, const std::string& what) {
    error = file + ": object \"" + object + "\": " + what;
    return false;
  }

  bool fileUnder(const std::string& folder, const std::string& rel, std::string& why) {
    std::string full;
    if (rel.empty()) return why = "empty file name", false;
    // The file system would stop at the NUL and look at another file than the name says.
    if (rel.find('\0') != std::string::npos) return why = "file name holds a NUL byte", false;
    if (fs::path(rel).is_absolute() || !loader.resolve(folder + "/" + rel, full))
      return why = "path \"" + rel + "\" leaves the assets folder", false;
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) return why = "missing file " + folder + "/" + rel, false;
    return true;
  }

  bool part(Fields& parent, const char* key, const std::string& name, auto&& fill) {
    const json* j = parent.raw(key);
    if (!j) return true;
    Fields f(*j, key);
    fill(f);
    if (!f.finish()) return fail(name, f.error());
    return true;
  }

  // One object and its children: each part of it by its own reader, in the
  // order the keys are checked.
  bool object(const json& j, ObjectDef& def, const std::string& where, int depth) {
    if (!j.is_object()) return fail(where, "expected an object");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
      return fail(where, "name: expected a non-empty text");
    const std::string name = j["name"].get<std::string>();
    Object& o = def.object;
    Fields f(j);
    placement(f, o);
    if (!f.ok()) return fail(name, f.error());
    const bool parts = sprite(f, name, o) && text(f, name, o) && sound(f, name, o) && particles(f, name, o) &&
                       button(f, name, o) && hitArea(f, name, o);
    if (!parts || !components(f, name, def) || !children(f, name, def, depth)) return false;
    if (!f.finish()) return fail(name, f.error());
    return true;
  }

  static void placement(Fields& f, Object& o) {
    f.text("name", o.name);
    f.flag("active", o.active);
    f.flag("persistent", o.persistent);
    f.vec3("position", o.position);
    f.vec3("rotation", o.rotation);
    f.vec3("scale", o.scale);
    f.flag("camera", o.camera);
  }

  bool sprite(Fields& f, const std::string& name, Object& o) {
    return part(f, "sprite", name, [&](Fields& s) {
      Sprite sp;
      s.text("picture", sp.picture);
      s.vec2("size", sp.size);
      s.vec2("pivot", sp.pivot);
      s.color("color", sp.color);
      s.integer("order", sp.order);
      s.number("sliceBorder", sp.sliceBorder);
      s.flag("tiled", sp.tiled);
      s.vec2("textureOffset", sp.textureOffset);
      std::string why;
      if (s.ok() && !sp.picture.empty() && !fileUnder("sprites", sp.picture, why)) s.fail("picture", why);
      o.sprite = sp;
    });
  }

  bool text(Fields& f, const std::string& name, Object& o) {
    return part(f, "text", name, [&](Fields& s) {
      Text t;
      // Words by their name in the table of texts, never written here: a
      // second language is then one more table.
      std::string key;
      s.text("key", key);
      if (const std::string* words = loader.texts().find(key)) {
        t.text = *words;
      } else if (s.ok()) {
        const std::string where = " in " + Texts::file();
        s.fail("key", key.empty() ? "expected the name of words" + where : "no words \"" + key + "\"" + where);
      }
      s.number("height", t.height);
      s.color("color", t.color);
      s.integer("order", t.order);
      s.number("wrapWidth", t.wrapWidth);
      s.number("outline", t.outline);
      s.color("outlineColor", t.outlineColor);
      // Wider than half the letters' height, the edge would swallow them.
      if (s.ok() && t.outline != 0 && !(t.outline > 0 && t.outline <= t.height * 0.5f))
        s.fail("outline", "expected world units, more than 0 and at most half the height");
      o.text = t;
    });
  }

  bool sound(Fields& f, const std::string& name, Object& o) {
    return part(f, "sound", name, [&](Fields& s) {
      SoundSource snd;
      s.text("clip", snd.clip);
      s.flag("loop", snd.loop);
      s.number("volume", snd.volume);
      std::string why;
      if (s.ok() && !fileUnder("sounds", snd.clip, why)) s.fail("clip", why);
      o.sound = snd;
    });
  }

  bool particles(Fields& f, const std::string& name, Object& o) {
    return part(f, "particles", name, [&](Fields& s) {
      ParticleEmitter p;
      s.text("preset", p.preset);
      s.integer("order", p.order);
      if (s.ok() && !fx.preset(p.preset)) s.fail("preset", "unknown particle preset \"" + p.preset + "\"");
      o.particles = p;
    });
  }

  bool button(Fields& f, const std::string& name, Object& o) {
    return part(f, "button", name, [&](Fields& s) {
      Button b;
      s.text("target", b.target);
      s.text("step", b.step);
      s.flag("enabled", b.enabled);
      o.button = b;
    });
  }

  // Without a size of its own, the hit area covers the sprite as drawn.
  bool hitArea(Fields& f, const std::string& name, Object& o) {
    return part(f, "hitArea", name, [&](Fields& s) {
      HitArea h;
      if (o.sprite) {
        h.size = o.sprite->size;
        h.offset = {(0.5f - o.sprite->pivot.x) * h.size.x, (o.sprite->pivot.y - 0.5f) * h.size.y};
      }
      s.vec2("size", h.size);
      s.vec2("offset", h.offset);
      s.flag("enabled", h.enabled);
      s.flag("trigger", h.trigger);
      o.hitArea = h;
    });
  }

  bool components(Fields& f, const std::string& name, ObjectDef& def) {
    const json* comps = f.raw("components");
    if (!comps) return true;
    if (!comps->is_array()) return fail(name, "components: expected a list");
    for (std::size_t i = 0; i < comps->size(); ++i) {
      const json& c = (*comps)[i];
      const std::string at = "components[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        return fail(name, at + ".type: expected a text");
      const std::string type = c["type"].get<std::string>();
      auto made = reg.make(type);
      if (!made)
        return fail(name, std::string(at).append(".type: unknown component type \"").append(type).append("\""));
      Fields cf(c, at);
      std::string ignored;
      cf.text("type", ignored);
      made->configure(cf);
      if (!cf.finish()) return fail(name, cf.error());
      def.components.push_back(std::move(made));
    }
    return true;
  }

  bool children(Fields& f, const std::string& name, ObjectDef& def, int depth) {
    const json* kids = f.raw("children");
    if (!kids) return true;
    if (!kids->is_array()) return fail(name, "children: expected a list");
    if (!kids->empty() && depth >= SceneLoader::kMaxDepth)
      return fail(name, "children: nested deeper than " + std::to_string(SceneLoader::kMaxDepth) + " levels");
    for (std::size_t i = 0; i < kids->size(); ++i) {
      ObjectDef child;
      if (!object((*kids)[i], child, name + ".children[" + std::to_string(i) + "]", depth + 1)) return false;
      def.children.push_back(std::move(child));
    }
    return true;
  }
};

}  // namespace

bool SceneLoader::resolve(const std::string& rel, std::string& full) const {
  const fs::path p(rel);
  if (rel.empty() || rel.find('\0') != std::string::npos || p.is_absolute() || p.has_root_name()) return false;
  for (const auto& part : p.lexically_normal())
    if (part == "..") return false;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::path(root_), ec);
  const fs::path joined = fs::weakly_canonical(fs::path(root_) / p, ec);
  if (ec) return false;
  // Symlinks must not lead out either.
  auto b = base.begin(), j = joined.begin();
  for (; b != base.end(); ++b, ++j)
    if (j == joined.end() || *b != *j) return false;
  full = joined.string();
  return true;
}

bool SceneLoader::loadBuildList(std::string& error) {
  const std::string rel = "scenes/build.json";
  std::string full;
  resolve(rel, full);
  json j;
  if (!readJson(full, rel, j, error)) return false;
  if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array() || j.size() != 1) {
    error = rel + ": expected {\"scenes\": [file, ...]}";
    return false;
  }
  build_.clear();
  for (auto& s : j["scenes"]) {
    if (!s.is_string()) {
      error = rel + ": scenes: expected a list of file names";
      return false;
    }
    build_.push_back(s.get<std::string>());
  }
  return true;
}

bool SceneLoader::loadTexts(std::string& error) {
  const std::string rel = Texts::file();
  std::string full;
  std::string text;
  if (!resolve(rel, full)) {
    error = rel + ": path leaves the assets folder";
    return false;
  }
  if (!readText(full, rel, text, error) || !texts_.parse(text, rel, error)) {
    error = oneLine(error);
    return false;
  }
  return true;
}

std::optional<SceneDef> SceneLoader::parse(int index, const Registry& reg, const ParticleSystem& fx,
                                           std::string& error) const {
  if (index < 0 || index >= sceneCount()) {
    error = "scenes/build.json: no scene with build index " + std::to_string(index);
    return std::nullopt;
  }
  return parseFile("scenes/" + build_[static_cast<std::size_t>(index)], reg, fx, error);
}

std::optional<SceneDef> SceneLoader::parseFile(const std::string& rel, const Registry& reg, const ParticleSystem& fx,
                                               std::string& error) const {
  std::string full;
  if (!resolve(rel, full)) {
    error = oneLine(rel + ": path leaves the assets folder");
    return std::nullopt;
  }
  std::string text;
  if (!readText(full, rel, text, error)) {
    error = oneLine(error);
    return std::nullopt;
  }
  return parseText(text, rel, reg, fx, error);
}

std::optional<SceneDef> SceneLoader::parseText(std::string_view text, const std::string& rel, const Registry& reg,
                                               const ParticleSystem& fx, std::string& error) const {
  const auto failed = [&](const std::string& why) -> std::optional<SceneDef> {
    error = oneLine(why);
    return std::nullopt;
  };
  json j;
  std::string why;
  if (!parseJson(text, rel, j, why)) return failed(why);
  if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array() || j.size() != 1)
    return failed(rel + ": expected {\"objects\": [...]}");
  Reader r{*this, reg, fx, rel, {}};
  SceneDef def;
  def.file = rel;
  const json& objs = j["objects"];
  for (std::size_t i = 0; i < objs.size(); ++i) {
    ObjectDef o;
    if (!r.object(objs[i], o, "objects[" + std::to_string(i) + "]", 0)) return failed(r.error);
    def.objects.push_back(std::move(o));
  }
  return def;
}

// ---------------------------------------------------------------- button wiring

std::vector<std::string> wiringFaults(const SceneDef& scene) {
  // In file order, each name standing for its first object, as a lookup by name finds it.
  std::vector<const ObjectDef*> all;
  std::vector<const ObjectDef*> todo;
  for (std::size_t i = scene.objects.size(); i-- > 0;) todo.push_back(&scene.objects[i]);
  while (!todo.empty()) {
    const ObjectDef* o = todo.back();
    todo.pop_back();
    all.push_back(o);
    for (std::size_t i = o->children.size(); i-- > 0;) todo.push_back(&o->children[i]);
  }
  const auto byName = [&](const std::string& name) -> const ObjectDef* {
    for (const ObjectDef* o : all)
      if (o->object.name == name) return o;
    return nullptr;
  };
  std::vector<std::string> out;
  for (const ObjectDef* o : all) {
    if (!o->object.button || o->object.button->step.empty()) continue;
    const Button& b = *o->object.button;
    const std::string head = scene.file + ": object \"" + o->object.name + "\": ";
    const ObjectDef* target = byName(b.target);
    if (!target) {
      out.push_back(oneLine(head + "button target \"" + b.target + "\" is not in the scene"));
      continue;
    }
    bool taken = false;
    for (const auto& c : target->components) taken = taken || c->findStep(b.step);
    if (!taken)
      out.push_back(
          oneLine(head + "button runs step \"" + b.step + "\" on \"" + b.target + "\", which no script there has"));
  }
  return out;
}

}  // namespace bah
