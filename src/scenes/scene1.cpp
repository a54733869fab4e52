/*
 * Plays three rounds of digging up a tree and loading its log, all through the same private
 * methods fed with one row of a table. The numbered steps only bind a name to a method and a row,
 * because tweens, timers and drop rows can name a step but pass it no argument. A round waits
 * twice for the child: machineReady and logReady attach the drag component and raise a flag, and
 * the drop row's step carries the chain on. The last round leads to step23, where the truck
 * leaves.
 */
#include <array>

#include "engine/registry.hpp"
#include "scenes/scene1.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "scenes/stage_script.hpp"

namespace bah {

namespace {

// What differs between the three tree passes: their objects, step names and
// numbers, in the order the chain of a pass meets them.
struct TreePass {
  std::string_view machineText;  // logged when the machine becomes draggable
  // Must equal the flag of this round's digger row in kS1Drag1Rows; the three rounds use 1, 3 and
  // 5.
  int machineFlag;
  std::string_view dust;
  std::string_view swap, tree, tall, mark;
  std::string_view fall;
  float machineX;  // where the machine backs off to; the last pass drives it away
  // Handed to a tween as `then`, so it has to be a literal that outlives the tween.
  std::string_view slide;
  float slideX, slideY;  // where the toppled tree lands, and so where its log lies
  std::string_view logStep, log;
  std::string_view logDrag, logText;
  // Must equal the flag of the log's own drop row: 2, 4 or 6.
  int logFlag;
  std::string_view nextStep;  // run once the log is on the truck
};

// clang-format off
constexpr std::array<TreePass, 3> kPasses{{
    {.machineText = "Machine 1 drag", .machineFlag = 1, .dust = "pp1",
     .swap = "step4", .tree = "tree1", .tall = "tall1", .mark = "m1",
     .fall = "step5", .machineX = -3.5f,
     .slide = "step6", .slideX = -2.73f, .slideY = -0.29f,
     .logStep = "step7", .log = "tz1", .logDrag = "step8", .logText = "tree zameen 1 drag", .logFlag = 2,
     .nextStep = "step9"},
    {.machineText = "machine 2 drag", .machineFlag = 3, .dust = "pp2",
     .swap = "step11", .tree = "tree2", .tall = "tall2", .mark = "m2",
     .fall = "step12", .machineX = -3.5f,
     .slide = "step13", .slideX = -0.4443f, .slideY = -0.31f,
     .logStep = "step14", .log = "tz2", .logDrag = "step15", .logText = "tree zameen 2 drag", .logFlag = 4,
     .nextStep = "step16"},
    {.machineText = "machine 3 drag", .machineFlag = 5, .dust = "pp3",
     .swap = "step18", .tree = "tree3", .tall = "tall3", .mark = "m3",
     .fall = "step19", .machineX = -9.03f,
     .slide = "step20", .slideX = 2.1828f, .slideY = -0.28f,
     .logStep = "step21", .log = "tz3", .logDrag = "step22", .logText = "tree zameen 3 drag", .logFlag = 6,
     .nextStep = "step23"},
}};
// clang-format on

}  // namespace

// Scene 1: the truck comes, the digger uproots three trees and their logs are
// loaded onto the truck, which then drives off with them.
class scene1 final : public StageScript {
  BAH_COMPONENT(scene1)
 public:
  void start() override {
    // Speed 3 sets how long the drive takes, not the time beside it; "stop" follows on arrival.
    move("truck", {.x = 1.91f, .y = -1.35f, .time = 3, .speed = 3, .ease = Ease::linear, .then = "stop"});
    spinWheels();
    sound("trucksound");
  }
  std::span<const StepEntry> steps() const override;

  // Only the bounce-in leads on to step2. The pulse loops beside it without a completion, and
  // logLoaded resumes it in later rounds.
  void step1() {
    move("machine", {.x = -3.5f, .y = -1.16f, .time = 1, .ease = Ease::easeOutBounce, .then = "step2"});
    scale("machine", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
  void step2() { machineReady(kPasses[0]); }
  // Reached from the digger's drop row with flag 1, not from another step; step10 and step17 hang
  // on flags 3 and 5 in the same way.
  void step3() { dig(kPasses[0]); }
  void step4() { swap(kPasses[0]); }
  void step5() { fall(kPasses[0]); }
  void step6() { slide(kPasses[0]); }
  void step7() { logOnGround(kPasses[0]); }
  void step8() { logReady(kPasses[0]); }
  // Named by the drop row of tz1, as scale2 and scale3 are by those of tz2 and tz3.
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
    // Parented before the truck moves, so that the logs ride along. From x 1.91 to 10.91 is 9
    // units, which at speed 5 takes 1.8 s, whatever the time says.
    for (const TreePass& p : kPasses) parent(p.log, "truck");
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

  // Ends the sound and the wheel spin that start() and step23() begin; both arrivals need it
  // before they go on.
  void stopTruck() {
    stopSound("trucksound");
    stopWheels();
  }

  // The steps of one tree pass, in the order the chain runs them.
  void machineReady(const TreePass& p) {
    log(p.machineText);
    addTo<s1_Drag1>("machine");
    // Tells the three digger rows apart, since they share the piece name "machine".
    gm().flag(p.machineFlag) = true;
  }
  // The shake runs from 0.5 s to 2.8 s. The tree is swapped at 2 s, under cover of the shaking,
  // and fall() comes at 3 s, when the machine is still again and can be moved.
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
  // Puts "an1" at 50, the same order the digger's drop rows give as their rest order. The machine
  // backs off during the first second; the tree waits that second, topples during the next and
  // alone carries the chain, so slide() starts 2 s after this.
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
    // The looping pulse carries no completion, so the next step is run directly and the log can be
    // dragged while it pulses.
    run(p.logDrag);
  }
  void logReady(const TreePass& p) {
    log(p.logText);
    addTo<s1_Drag1>(p.log);
    gm().flag(p.logFlag) = true;
  }
  void logLoaded(const TreePass& p) {
    resumeTweens("machine");  // its pulse goes on
    // Starts the next round at step9 or step16; after the third log it is step23, the departure.
    run(p.nextStep);
  }
};

std::span<const StepEntry> scene1::steps() const {
  // Built inside a member function, which lets it name the private stop(). It is static because
  // the returned span refers to it.
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene1, stop),   BAH_STEP(scene1, step1),     BAH_STEP(scene1, step2),  BAH_STEP(scene1, step3),
      BAH_STEP(scene1, step4),  BAH_STEP(scene1, step5),     BAH_STEP(scene1, step6),  BAH_STEP(scene1, step7),
      BAH_STEP(scene1, step8),  BAH_STEP(scene1, scale1),    BAH_STEP(scene1, step9),  BAH_STEP(scene1, step10),
      BAH_STEP(scene1, step11), BAH_STEP(scene1, step12),    BAH_STEP(scene1, step13), BAH_STEP(scene1, step14),
      BAH_STEP(scene1, step15), BAH_STEP(scene1, scale2),    BAH_STEP(scene1, step16), BAH_STEP(scene1, step17),
      BAH_STEP(scene1, step18), BAH_STEP(scene1, step19),    BAH_STEP(scene1, step20), BAH_STEP(scene1, step21),
      BAH_STEP(scene1, step22), BAH_STEP(scene1, scale3),    BAH_STEP(scene1, step23), BAH_STEP(scene1, step24),
      BAH_STEP(scene1, stop1),  BAH_SCENE_END_STEPS(scene1),
  };
  return kSteps;
}

void names::scene1(List& l) {
  const std::string_view by = "scene1 script";
  l.add(0, by, "truck");
  l.wheels(by, kWheels.size());
  l.add(kSprite | kHitArea, by, "machine");
  l.add(kSprite, by, "an1");
  l.add(kSound, by, {"trucksound", "buffsound", "treesound"});
  // Walks the same table as the steps, so a renamed object or an added round is listed without a
  // change here.
  for (const TreePass& p : kPasses) {
    l.add(kParticles, by, p.dust);
    l.add(kSprite, by, {p.tree, p.tall, p.mark});
    l.add(kSprite | kHitArea, by, p.log);
  }
  l.zoneDrag(s1_Drag1::kType, "scene1", kS1Drag1Rows);
}

// Registers the drag type beside the scene, although the scene itself attaches it during play.
void registerScene1(Registry& r) {
  r.add<scene1>();
  r.add<s1_Drag1>();
}

}  // namespace bah
