// Scene 10: the walls are sprayed in the colours the child picks.
#include "ads/mob_ads_network.hpp"
#include "interaction/drag.hpp"
#include "platform/registry.hpp"
#include "scenes/scenes.hpp"
#include "shell/scene_script.hpp"

namespace bah {

class scene10 final : public SceneScript {
  BAH_COMPONENT(scene10)
 public:
  void start() override {
    // Hidden since scene 8; back on from here to the end.
    if (auto* ads = MobAdsNetwork::instance(engine())) ads->showBanner();
    run("step1");
  }

  // Once every colour has been tried the bar has done its job.
  void update() override {
    SceneScript::update();
    GameManager& s = gm();
    if (s.b == 1 && s.g == 1 && s.r == 1) {
      s.b = s.g = s.r = 0;
      move("bar", {.x = -12.5f, .y = 0, .time = 3, .ease = Ease::linear});
      colourButtons(false);
    }
  }

  void step1() {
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
    stopParticles("pg");
    stopParticles("pb");
    stopParticles("pr");
    stopSound("spraysound");
    gm().wall1 = gm().chosen();  // the finale's house wears it
  }
  void step5() { move("stageCamera", {.x = 4.79f, .y = 0, .time = 3, .speed = 3, .ease = Ease::linear, .then = "step6"}); }
  void step6() {
    log("shower 2 drag");
    addTo<s10_Drag1>("shower");
    gm().p2 = true;
    // Identical to step2's pulse: while that one is paused this is dropped.
    pulse();
  }
  void step7() {
    move("shower", {.x = 15.57f, .y = -1.908f, .time = 1, .ease = Ease::linear, .then = "next"});
    stopSound("spraysound");
    gm().wall2 = gm().chosen();
  }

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
    for (std::string_view b : {"blue", "green", "red"}) on ? enableButton(b) : disableButton(b);
  }
  void choose(std::int32_t& used, std::int32_t blue, std::int32_t green, std::int32_t red) {
    sound("click");
    used = 1;
    gm().bb = blue;
    gm().gg = green;
    gm().rr = red;
    run("step3");
  }
  void pulse() {
    scale("shower", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
  }
};

std::span<const StepEntry> scene10::steps() const {
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene10, step1), BAH_STEP(scene10, step2), BAH_STEP(scene10, step22),
      BAH_STEP(scene10, blue),  BAH_STEP(scene10, green), BAH_STEP(scene10, red),
      BAH_STEP(scene10, shower), BAH_STEP(scene10, step3), BAH_STEP(scene10, step4),
      BAH_STEP(scene10, step5), BAH_STEP(scene10, step6), BAH_STEP(scene10, step7),
      BAH_STEP(scene10, ssdd),  BAH_SCENE_END_STEPS(scene10),
  };
  return kSteps;
}

void registerScene10(Registry& r) { r.add<scene10>(); }

}  // namespace bah
