#include <array>

#include "interaction/drag.hpp"
#include "platform/registry.hpp"
#include "scenes/scenes.hpp"
#include "shell/scene_script.hpp"

namespace bah {

namespace {

// One feed, cut and stack cycle: its pieces, step names, log lines and flags.
struct CutCycle {
  std::string_view tall, cut;
  std::string_view cutStep, cutReady, cutText;
  int cutFlag;
  // The tall piece made draggable once the cut piece is stacked (none after the last).
  std::string_view nextTall, pieceReady, nextText;
  int nextFlag;
};

constexpr std::array<CutCycle, 4> kCycles{{
    {"tall1", "cut1", "step8", "step9", "cut 1 drag", 2, "tall2", "step11", "tall 2 drag", 3},
    {"tall2", "cut2", "step13", "step14", "cut 2 drag", 4, "tall3", "step16", "tall 3 drag", 5},
    {"tall3", "cut3", "step18", "step19", "cut 3 drag", 6, "tall4", "step21", "tall 4 drag", 7},
    {"tall4", "cut4", "step23", "step24", "cut 4 drag", 8, {}, {}, {}, 0},
}};

constexpr std::array<std::string_view, 4> kWheels{"t1", "t2", "t3", "t4"};
constexpr std::array<std::string_view, 3> kRiders{"tall2", "tall3", "tall4"};  // carried by "tall1"

}  // namespace

// Scene 3: the truck leaves four tall pieces, and the player feeds each one
// through the machine and stacks the cut piece that comes out.
class scene3 final : public SceneScript {
  BAH_COMPONENT(scene3)
 public:
  void start() override { run("step1"); }
  std::span<const StepEntry> steps() const override;

  void step1() {
    move("truck", {.x = -6.34f, .y = 0.08814f, .time = 3, .ease = Ease::linear, .then = "step2"});
    spinWheels(-1080);
    sound("trucksound");
  }
  void step2() {
    stopSound("trucksound");
    for (std::string_view w : kWheels) pauseTweens(w);
    rotate("jf", {.z = 0, .time = 1, .delay = 1, .ease = Ease::linear, .then = "step3"});
  }
  void step3() {
    detach("tall1");
    move("truck", {.x = -10.34f, .y = 0.08814f, .time = 1, .ease = Ease::linear, .then = "step4"});
    spinWheels(1080);
    sound("trucksound");
    for (std::string_view t : kRiders) parent(t, "tall1");
  }
  void step4() {
    stopSound("trucksound");
    move("tall1", {.x = -1.49f, .y = -2.449f, .time = 0.5f, .ease = Ease::easeOutBounce, .then = "step55"});
  }
  void step55() { rotate("tall1", {.z = 0, .time = 0.3f, .ease = Ease::linear, .then = "step5"}); }
  void step5() {
    detach("tall1");
    for (std::string_view t : kRiders) detach(t);
    pulse("tall1");
    run("step6");
  }
  void step6() { pieceReady("tall1", "tall 1 drag", 1); }

  void step7() { feed(kCycles[0]); }
  void step8() { cut(kCycles[0]); }
  void step9() { cutReady(kCycles[0]); }
  void step10() { nextPiece(kCycles[0]); }
  void step11() { nextReady(kCycles[0]); }
  void step12() { feed(kCycles[1]); }
  void step13() { cut(kCycles[1]); }
  void step14() { cutReady(kCycles[1]); }
  void step15() { nextPiece(kCycles[1]); }
  void step16() { nextReady(kCycles[1]); }
  void step17() { feed(kCycles[2]); }
  void step18() { cut(kCycles[2]); }
  void step19() { cutReady(kCycles[2]); }
  void step20() { nextPiece(kCycles[2]); }
  void step21() { nextReady(kCycles[2]); }
  void step22() { feed(kCycles[3]); }
  void step23() { cut(kCycles[3]); }
  void step24() { cutReady(kCycles[3]); }
  void step25() { run("next"); }

 protected:
  int sceneNumber() const override { return 3; }

 private:
  // The truck backs in with wheels turning one way and drives off turning them the other.
  void spinWheels(float z) {
    for (std::string_view w : kWheels) rotate(w, {.z = z, .speed = 360, .ease = Ease::linear, .loop = Loop::loop});
  }
  void pulse(std::string_view piece) {
    scale(piece, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
  }
  void pieceReady(std::string_view piece, std::string_view text, int flag) {
    log(text);
    addTo<s3_Drag1>(piece);
    gm().flag(flag) = true;
  }

  // The steps of one cycle, in the order the chain runs them.
  void feed(const CutCycle& c) {
    move(c.tall, {.x = 3.2302f, .y = -0.3772f, .time = 3, .ease = Ease::linear, .then = c.cutStep});
    shake("machine", {.amount = {0.04f, 0.02f, 0.02f}, .time = 3.5f, .delay = 0.5f});
    sound("buffsound");
    startParticles("pp1");
  }
  void cut(const CutCycle& c) {
    hide(c.tall);
    show(c.cut);
    stopSound("buffsound");
    pulse(c.cut);
    run(c.cutReady);
  }
  void cutReady(const CutCycle& c) { pieceReady(c.cut, c.cutText, c.cutFlag); }
  void nextPiece(const CutCycle& c) {
    pulse(c.nextTall);
    run(c.pieceReady);
  }
  void nextReady(const CutCycle& c) { pieceReady(c.nextTall, c.nextText, c.nextFlag); }
};

std::span<const StepEntry> scene3::steps() const {
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene3, step1),  BAH_STEP(scene3, step2),  BAH_STEP(scene3, step3),  BAH_STEP(scene3, step4),
      BAH_STEP(scene3, step55), BAH_STEP(scene3, step5),  BAH_STEP(scene3, step6),  BAH_STEP(scene3, step7),
      BAH_STEP(scene3, step8),  BAH_STEP(scene3, step9),  BAH_STEP(scene3, step10), BAH_STEP(scene3, step11),
      BAH_STEP(scene3, step12), BAH_STEP(scene3, step13), BAH_STEP(scene3, step14), BAH_STEP(scene3, step15),
      BAH_STEP(scene3, step16), BAH_STEP(scene3, step17), BAH_STEP(scene3, step18), BAH_STEP(scene3, step19),
      BAH_STEP(scene3, step20), BAH_STEP(scene3, step21), BAH_STEP(scene3, step22), BAH_STEP(scene3, step23),
      BAH_STEP(scene3, step24), BAH_STEP(scene3, step25), BAH_SCENE_END_STEPS(scene3),
  };
  return kSteps;
}

void registerScene3(Registry& r) { r.add<scene3>(); }

}  // namespace bah
