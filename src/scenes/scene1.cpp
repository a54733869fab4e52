#include <array>

#include "interaction/drag.hpp"
#include "platform/registry.hpp"
#include "scenes/scenes.hpp"
#include "shell/scene_script.hpp"

namespace bah {

namespace {

// What differs between the three tree passes: their objects, step names and numbers.
struct TreePass {
  std::string_view machineText;  // logged when the machine becomes draggable
  int machineFlag;
  std::string_view dust;
  std::string_view swap, tree, tall, mark;
  std::string_view fall;
  float machineX;  // where the machine backs off to; the last pass drives it away
  std::string_view slide;
  float slideX, slideY;  // where the toppled tree lands, and so where its log lies
  std::string_view logStep, log;
  std::string_view logDrag, logText;
  int logFlag;
  std::string_view nextStep;  // run once the log is on the truck
};

constexpr std::array<TreePass, 3> kPasses{{
    {"Machine 1 drag", 1, "pp1", "step4", "tree1", "tall1", "m1", "step5", -3.5f, "step6", -2.73f, -0.29f, "step7",
     "tz1", "step8", "tree zameen 1 drag", 2, "step9"},
    {"machine 2 drag", 3, "pp2", "step11", "tree2", "tall2", "m2", "step12", -3.5f, "step13", -0.4443f, -0.31f,
     "step14", "tz2", "step15", "tree zameen 2 drag", 4, "step16"},
    {"machine 3 drag", 5, "pp3", "step18", "tree3", "tall3", "m3", "step19", -9.03f, "step20", 2.1828f, -0.28f,
     "step21", "tz3", "step22", "tree zameen 3 drag", 6, "step23"},
}};

constexpr std::array<std::string_view, 4> kWheels{"t1", "t2", "t3", "t4"};

}  // namespace

// Scene 1: the truck comes, the digger uproots three trees and their logs are
// loaded onto the truck, which then drives off with them.
class scene1 final : public SceneScript {
  BAH_COMPONENT(scene1)
 public:
  void start() override {
    move("truck", {.x = 1.91f, .y = -1.35f, .time = 3, .speed = 3, .ease = Ease::linear, .then = "stop"});
    spinWheels();
    sound("trucksound");
  }
  std::span<const StepEntry> steps() const override;

  void step1() {
    move("machine", {.x = -3.5f, .y = -1.16f, .time = 1, .ease = Ease::easeOutBounce, .then = "step2"});
    scale("machine", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
  void step2() { machineReady(kPasses[0]); }
  void step3() { dig(kPasses[0]); }
  void step4() { swap(kPasses[0]); }
  void step5() { fall(kPasses[0]); }
  void step6() { slide(kPasses[0]); }
  void step7() { logOnGround(kPasses[0]); }
  void step8() { logReady(kPasses[0]); }
  void scale1() { logLoaded(kPasses[0]); }
  void step9() { machineReady(kPasses[1]); }
  void step10() { dig(kPasses[1]); }
  void step11() { swap(kPasses[1]); }
  void step12() { fall(kPasses[1]); }
  void step13() { slide(kPasses[1]); }
  void step14() { logOnGround(kPasses[1]); }
  void step15() { logReady(kPasses[1]); }
  void scale2() { logLoaded(kPasses[1]); }
  void step16() { machineReady(kPasses[2]); }
  void step17() { dig(kPasses[2]); }
  void step18() { swap(kPasses[2]); }
  void step19() { fall(kPasses[2]); }
  void step20() { slide(kPasses[2]); }
  void step21() { logOnGround(kPasses[2]); }
  void step22() { logReady(kPasses[2]); }
  void scale3() { logLoaded(kPasses[2]); }
  void step23() {
    parent("tz1", "truck");
    parent("tz2", "truck");
    parent("tz3", "truck");
    move("truck", {.x = 10.91f, .y = -1.35f, .time = 1.5f, .speed = 5, .ease = Ease::linear, .then = "stop1"});
    spinWheels();
    sound("trucksound");
  }
  void step24() { run("next"); }
  void stop1() {
    stopTruck();
    run("next");
  }

 protected:
  int sceneNumber() const override { return 1; }

 private:
  void stop() {
    stopTruck();
    run("step1");
  }

  void spinWheels() {
    for (std::string_view w : kWheels) rotate(w, {.z = -1080, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
  }
  void stopTruck() {
    stopSound("trucksound");
    for (std::string_view w : kWheels) stopTweens(w);
  }

  // The steps of one tree pass, in the order the chain runs them.
  void machineReady(const TreePass& p) {
    log(p.machineText);
    addTo<s1_Drag1>("machine");
    gm().flag(p.machineFlag) = true;
  }
  void dig(const TreePass& p) {
    shake("machine", {.amount = {0.04f, 0.02f, 0.02f}, .time = 2.3f, .delay = 0.5f});
    sound("buffsound");
    startParticles(p.dust);
    after(2, p.swap);
  }
  void swap(const TreePass& p) {
    hide(p.tree);
    show(p.tall);
    show(p.mark);
    after(1, p.fall);
  }
  void fall(const TreePass& p) {
    order("an1", 50);
    stopSound("buffsound");
    move("machine", {.x = p.machineX, .y = -1.16f, .time = 1, .ease = Ease::easeOutBounce});
    rotate(p.tall, {.z = -55, .time = 1, .delay = 1, .ease = Ease::linear, .then = p.slide});
    sound("treesound");
  }
  void slide(const TreePass& p) {
    move(p.tall, {.x = p.slideX, .y = p.slideY, .time = 1, .ease = Ease::easeOutBounce, .then = p.logStep});
  }
  void logOnGround(const TreePass& p) {
    hide(p.tall);
    show(p.log);
    stopSound("treesound");
    scale(p.log, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
    run(p.logDrag);
  }
  void logReady(const TreePass& p) {
    log(p.logText);
    addTo<s1_Drag1>(p.log);
    gm().flag(p.logFlag) = true;
  }
  void logLoaded(const TreePass& p) {
    resumeTweens("machine");  // its pulse goes on
    run(p.nextStep);
  }
};

std::span<const StepEntry> scene1::steps() const {
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene1, stop),   BAH_STEP(scene1, step1),  BAH_STEP(scene1, step2),  BAH_STEP(scene1, step3),
      BAH_STEP(scene1, step4),  BAH_STEP(scene1, step5),  BAH_STEP(scene1, step6),  BAH_STEP(scene1, step7),
      BAH_STEP(scene1, step8),  BAH_STEP(scene1, scale1), BAH_STEP(scene1, step9),  BAH_STEP(scene1, step10),
      BAH_STEP(scene1, step11), BAH_STEP(scene1, step12), BAH_STEP(scene1, step13), BAH_STEP(scene1, step14),
      BAH_STEP(scene1, step15), BAH_STEP(scene1, scale2), BAH_STEP(scene1, step16), BAH_STEP(scene1, step17),
      BAH_STEP(scene1, step18), BAH_STEP(scene1, step19), BAH_STEP(scene1, step20), BAH_STEP(scene1, step21),
      BAH_STEP(scene1, step22), BAH_STEP(scene1, scale3), BAH_STEP(scene1, step23), BAH_STEP(scene1, step24),
      BAH_STEP(scene1, stop1),  BAH_SCENE_END_STEPS(scene1),
  };
  return kSteps;
}

void registerScene1(Registry& r) { r.add<scene1>(); }

}  // namespace bah
