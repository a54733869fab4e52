#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.hpp"
#include "engine/texts.hpp"

namespace bah {

class Component;
class Registry;
class ParticleSystem;

// An object as its scene file gives it, components already made and configured.
struct ObjectDef {
  Object object;  // name, flags, transform, parts (no links, no components)
  std::vector<std::unique_ptr<Component>> components;
  std::vector<ObjectDef> children;
};

struct SceneDef {
  std::string file;  // relative to the assets folder
  std::vector<ObjectDef> objects;
};

// Buttons wired to a step that nothing in the scene takes: a target not in
// it, or one on which no script has the step. One line each, as the loader's;
// an empty step runs nothing by design and is not one of them.
std::vector<std::string> wiringFaults(const SceneDef& scene);

// Reads scene files from the assets folder. Every problem is one line
// "FILE: object "NAME": KEY: why"; nothing is half-made.
class SceneLoader {
 public:
  explicit SceneLoader(std::string root) : root_(std::move(root)) {}
  const std::string& root() const { return root_; }
  bool loadBuildList(std::string& error);  // scenes/build.json
  // The words of Texts::file(); a scene's text part names them by key.
  bool loadTexts(std::string& error);
  const Texts& texts() const { return texts_; }
  int sceneCount() const { return static_cast<int>(build_.size()); }
  const std::string& sceneFile(int index) const { return build_.at(static_cast<std::size_t>(index)); }
  std::optional<SceneDef> parse(int buildIndex, const Registry& reg, const ParticleSystem& fx,
                                std::string& error) const;
  std::optional<SceneDef> parseFile(const std::string& rel, const Registry& reg, const ParticleSystem& fx,
                                    std::string& error) const;
  // The text of a scene file named `rel` (for its error lines); the files it
  // names are looked up in the assets folder as for a file read from there.
  std::optional<SceneDef> parseText(std::string_view text, const std::string& rel, const Registry& reg,
                                    const ParticleSystem& fx, std::string& error) const;
  // Children nest at most this deep; deeper is an error, not a stack overflow.
  static constexpr int kMaxDepth = 32;
  // Joins `rel` to the assets folder; false when it would leave it.
  bool resolve(const std::string& rel, std::string& full) const;

 private:
  std::string root_;
  std::vector<std::string> build_;
  Texts texts_;
};

}  // namespace bah
