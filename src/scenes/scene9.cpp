// Scene 9: the lawn, then the garden wall, laid on their outlines.
#include "scenes/scene9.hpp"
#include "engine/registry.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "shell/scene_script.hpp"

namespace bah {

class scene9 final : public SceneScript {
  BAH_COMPONENT(scene9)
 public:
  void start() override { run("step1"); }

  void step1() {
    move("grass", {.x = 0.0612f, .y = 0.8745f, .time = 1, .ease = Ease::linear, .then = "step2"});
    pulse("grass");
  }
  void step2() {
    log("grass  drag");
    addTo<s9_Drag1>("grass");
    gm().p1 = true;
  }
  void step3() {
    move("wall", {.x = 1.66f, .y = -1.967f, .time = 1, .ease = Ease::linear, .then = "step4"});
    pulse("wall");
  }
  void step4() {
    log("wall  drag");
    addTo<s9_Drag1>("wall");
    gm().p2 = true;
  }
  void step5() { run("next"); }

  std::span<const StepEntry> steps() const override;

 protected:
  int sceneNumber() const override { return 9; }

 private:
  // A piece pulses at its pick-up spot until it is pressed.
  void pulse(std::string_view piece) {
    scale(piece, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
};

std::span<const StepEntry> scene9::steps() const {
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene9, step1), BAH_STEP(scene9, step2), BAH_STEP(scene9, step3),
      BAH_STEP(scene9, step4), BAH_STEP(scene9, step5), BAH_SCENE_END_STEPS(scene9),
  };
  return kSteps;
}

void names::scene9(List& l) {
  // The two pieces the steps bring in are the rows' pieces.
  l.outlineDrag(s9_Drag1::kType, "scene9", kS9Drag1Rows);
}

void registerScene9(Registry& r) {
  r.add<scene9>();
  r.add<s9_Drag1>();
}

}  // namespace bah
