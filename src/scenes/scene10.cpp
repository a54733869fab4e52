// Scene 10: the walls are sprayed in the colours the child picks.
#include <algorithm>
#include <array>
#include <string>

#include "ads/mob_ads_network.hpp"
#include "engine/registry.hpp"
#include "scenes/scene10.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "scenes/stage_script.hpp"

namespace bah {

namespace {
// Each name is both a button and a step of this scene, so the spelling must match the step table.
constexpr std::array<std::string_view, 3> kColourButtons{"blue", "green", "red"};
// The gun's spray of each colour, in the order of the paint layers: green, blue, red.
constexpr std::array<std::string_view, 3> kSprays{"pg", "pb", "pr"};
}  // namespace

// Lets the child pick a colour and spray two walls, one after the other. The choice lives in the
// game manager: the buttons write it through choose(), and the drag component below reads it on
// each press and coat. Since testDrop removes that component when a wall is done, the scene
// attaches a new one for the second wall.
class scene10 final : public StageScript {
  BAH_COMPONENT(scene10)
 public:
  void start() override {
    // Hidden since scene 8; back on from here to the end.
    if (auto* ads = MobAdsNetwork::instance(engine())) ads->showBanner();
    run("step1");
  }

  // Once every colour has been tried the bar has done its job.
  void update() override {
    // The base class's per-frame work still has to run, as this override replaces it.
    SceneScript::update();
    GameManager& s = gm();
    if (s.b == 1 && s.g == 1 && s.r == 1) {
      // Cleared at once, or the next frame would find the condition true again and issue the bar's
      // exit anew.
      s.b = s.g = s.r = 0;
      move("bar", {.x = -12.5f, .y = 0, .time = 3, .ease = Ease::linear});
      colourButtons(false);
    }
  }

  void step1() {
    // Disabled until step22, so no colour can be picked before the bar and then the shower have
    // arrived.
    colourButtons(false);
    move("bar", {.x = -8.28f, .y = 0, .time = 3, .ease = Ease::linear, .then = "step2"});
  }
  void step2() {
    move("shower", {.x = -1.507f, .y = -1.908f, .time = 1, .ease = Ease::easeInOutElastic, .then = "step22"});
    pulse();
  }
  void step22() { colourButtons(true); }

  void blue() { choose(gm().b, 1, 0, 0); }
  void green() { choose(gm().g, 0, 1, 0); }
  void red() { choose(gm().r, 0, 0, 1); }
  void shower() { sound("click"); }

  // Runs on every colour pick, but only the first gets past the guard. Later picks just change the
  // colour, without adding a second drag component.
  void step3() {
    if (gm().sh1) return;
    log("shower drag");
    addTo<s10_Drag1>("shower");
    gm().p1 = true;
    gm().sh1 = true;
  }
  void step4() {
    move("shower", {.x = -1.507f, .y = -1.908f, .time = 1, .ease = Ease::linear, .then = "step5"});
    parent("shower", "stageCamera");
    // Stops all three sprays whatever the colour, so silence does not depend on the release cue.
    for (std::string_view p : kSprays) stopParticles(p);
    stopSound("spraysound");
    gm().wall1 = gm().chosen();  // the finale's house wears it
  }
  // The second wall becomes paintable only when the camera has arrived, since step6 is the pan's
  // completion.
  void step5() { panCamera(4.79f, "step6"); }
  void step6() {
    log("shower 2 drag");
    addTo<s10_Drag1>("shower");
    gm().p2 = true;
    // Identical to step2's pulse: while that one is paused this is dropped.
    pulse();
  }
  // Sends the shower off to x 15.57 and ends the scene on its arrival; the second wall's colour is
  // stored meanwhile.
  void step7() {
    move("shower", {.x = 15.57f, .y = -1.908f, .time = 1, .ease = Ease::linear, .then = "next"});
    stopSound("spraysound");
    gm().wall2 = gm().chosen();
  }

  // Forgets the tried colours, the current choice and the step3 guard, but leaves wall1 and wall2,
  // which hold the finished walls' colours.
  void ssdd() {
    GameManager& s = gm();
    s.b = s.g = s.r = 0;
    s.bb = s.gg = s.rr = 0;
    s.sh1 = s.sh2 = false;
  }

  std::span<const StepEntry> steps() const override;

 protected:
  int sceneNumber() const override { return 10; }

 private:
  void colourButtons(bool on) {
    for (std::string_view b : kColourButtons) on ? enableButton(b) : disableButton(b);
  }
  // `used` refers to the game manager's mark for the tapped colour and stays set, while the three
  // values replace the current choice, so exactly one of them is 1. Blue, for instance, passes 1,
  // 0, 0. The choice is stored before step3 can make the shower draggable.
  void choose(std::int32_t& used, std::int32_t blue, std::int32_t green, std::int32_t red) {
    sound("click");
    used = 1;
    gm().bb = blue;
    gm().gg = green;
    gm().rr = red;
    run("step3");
  }
  // Shared by step2 and step6, so that both issue exactly the same tween.
  void pulse() {
    scale("shower", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
  }
};

// The entries blue, green, red and shower carry the names of the objects they answer for.
std::span<const StepEntry> scene10::steps() const {
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene10, step1), BAH_STEP(scene10, step2),     BAH_STEP(scene10, step22), BAH_STEP(scene10, blue),
      BAH_STEP(scene10, green), BAH_STEP(scene10, red),       BAH_STEP(scene10, shower), BAH_STEP(scene10, step3),
      BAH_STEP(scene10, step4), BAH_STEP(scene10, step5),     BAH_STEP(scene10, step6),  BAH_STEP(scene10, step7),
      BAH_STEP(scene10, ssdd),  BAH_SCENE_END_STEPS(scene10),
  };
  return kSteps;
}

// ---------------------------------------------------------------- scene 10's spray gun

void s10_Drag1::spray(bool on) {
  const GameManager& g = gm();
  const struct {
    // Pairs each choice with its particles in the order green, blue, red; the choice of another
    // colour is skipped, so one spray at most matches after choose().
    std::int32_t chosen;
    std::string_view particles;
  } colours[] = {{g.gg, kSprays[0]}, {g.bb, kSprays[1]}, {g.rr, kSprays[2]}};
  for (const auto& c : colours) {
    if (c.chosen != 1) continue;
    if (on) {
      startParticles(c.particles);
      sound("spraysound");
    } else {
      stopParticles(c.particles);
      stopSound("spraysound");
    }
  }
}

// Starts the spray in the colour chosen at this moment; releaseCue reads the choice again to stop
// it.
void s10_Drag1::pressCue(const DropRow&) {
  sound("click");
  spray(true);
}

void s10_Drag1::releaseCue(const DropRow&) { spray(false); }

// Holds the shower inside the bounds of each row whose flag is raised and sets its world z to 0.
// With no flag raised it is left where it is.
void s10_Drag1::afterFollow() {
  for (const DropRow& row : rows()) {
    if (!flagSet(row)) continue;
    const Vec3 p = worldPosition();
    engine().world().setWorldPosition(self(), {std::clamp(p.x, row.bounds.x.lo, row.bounds.x.hi),
                                               std::clamp(p.y, row.bounds.y.lo, row.bounds.y.hi), 0});
  }
}

// Paints instead of snapping: each frame in the zone adds a coat of the chosen
// colour; the frame that finds the chosen layer over 1 finishes the wall.
void s10_Drag1::testDrop() {
  static constexpr std::string_view kSaid[3] = {"In gg", "In bb", "In rr"};
  const std::string name(pieceName());
  for (const DropRow& row : rows()) {
    if (row.piece != name || !flagSet(row) || !row.zone.holds(worldPosition())) continue;
    log(row.log);
    const GameManager& g = gm();
    // Same order as row.layers and kSaid: green, blue, red. Changing one alone would paint the
    // wrong layer.
    const std::int32_t chosen[3] = {g.gg, g.bb, g.rr};
    bool painted = false;
    for (int k = 0; k < 3 && !painted; ++k) {
      Object* layer = obj(row.layers[static_cast<std::size_t>(k)]);
      // Passes over a layer that is absent, has no sprite, is already above alpha 1 or is not the
      // chosen colour. If that leaves nothing to paint, the code below finishes the wall.
      if (!layer || !layer->sprite || !(layer->sprite->color.a <= 1) || chosen[k] != 1) continue;
      log(kSaid[k]);
      const float alpha = layer->sprite->color.a + kCoat;  // single precision: 201 coats pass 1
      // Resets the tint to white, so that only the alpha builds up from coat to coat.
      layer->sprite->color = {1, 1, 1, alpha};
      painted = true;
    }
    // More coats are due, so the flag and the component stay for the next frame.
    if (painted) continue;
    runSceneStep(row.step);
    setOrder(sortOrder);
    log(std::to_string(gm().rr));
    engine().remove(this);
    // With its flag down, this row is skipped when the second wall's component walks the rows.
    clearFlag(row);
    hide(row.arrowHidden);
  }
}

// Declares the names the scene and its spray gun look up, each with the kind of thing it has to
// be; the sprays come from the same array the code plays.
void names::scene10(List& l) {
  const std::string_view by = "scene10 script";
  l.add(0, by, {"bar", "stageCamera"});
  for (std::string_view b : kColourButtons) l.add(kButton, by, b);
  l.add(kSprite | kHitArea, by, "shower");
  l.add(kSound, by, {"click", "spraysound"});
  for (std::string_view p : kSprays) l.add(kParticles, by, p);
  l.zoneDrag(s10_Drag1::kType, "scene10", kS10Drag1Rows);
  // The spray gun's own cues, beside its rows.
  l.add(kSound, "s10_Drag1 spray", "spraysound");
  for (std::string_view p : kSprays) l.add(kParticles, "s10_Drag1 spray", p);
}

// Registers the scene together with the drag type it attaches twice.
void registerScene10(Registry& r) {
  r.add<scene10>();
  r.add<s10_Drag1>();
}

}  // namespace bah
