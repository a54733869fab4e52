#pragma once
// What each building scene's code finds by name in its scene file, read off
// the scene's own tables (drop rows, passes, wheels, its end-of-scene row)
// and the few fixed names its steps use. The asset check holds the scene
// files against it.
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bah {

struct DropRow;

namespace names {

// Parts of an object that a lookup acts on, as bits.
enum Part : unsigned {
  kSprite = 1,     // colour or order set: show, hide, order, outlines, arrows
  kSound = 2,      // played or stopped
  kParticles = 4,  // started or stopped
  kButton = 8,     // enabled or disabled
  kHitArea = 16,   // pressed: draggable pieces and buttons
};

// One object the code finds by name.
struct Use {
  std::string name;
  unsigned parts = 0;              // Part bits it must have
  std::string component;           // a component of this type must sit on it
  std::vector<std::string> steps;  // steps run by name on it that a script there must have
  std::string by;                  // who looks it up, for the report
};

class List {
 public:
  void add(unsigned parts, std::string_view by, std::string_view name);
  void add(unsigned parts, std::string_view by, std::initializer_list<std::string_view> names);
  // The scene script, found by its own name and type: drag classes run their
  // drop steps on it that way (DragPiece::runSceneStep).
  void script(std::string_view scene, std::vector<std::string> steps, std::string_view by);
  // What ZoneDrag and OutlineDrag look up for each of their rows.
  void zoneDrag(std::string_view drag, std::string_view scene, std::span<const DropRow> rows);
  void outlineDrag(std::string_view drag, std::string_view scene, std::span<const DropRow> rows);
  // The first `count` of the truck's wheels.
  void wheels(std::string_view by, std::size_t count);
  // SceneScript::next, particles and play, driven by the scene's row of the end table.
  void endOfScene(int scene);

  std::vector<Use> take() { return std::move(uses_); }

 private:
  std::vector<Use> uses_;
};

// The names building scene script 1 … 10 uses (sceneN.json, wherever the
// build list plays it); nothing for any other number.
std::vector<Use> ofScene(int scene);

// Each scene's part, beside its script.
void scene1(List& l);
void driveScene(List& l, int scene);  // 2 and 4
void scene3(List& l);
void buttonScene(List& l, int scene);  // 5 and 6
void scene7(List& l);
void scene8(List& l);
void scene9(List& l);
void scene10(List& l);

}  // namespace names
}  // namespace bah
