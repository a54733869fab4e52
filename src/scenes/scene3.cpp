/*
 * Runs scene 3 as a chain of named steps, where each animation names the step that follows it. The
 * chain halts whenever a piece becomes draggable, and the drop table in scene3.hpp picks it up
 * again: dropping "tall1" runs step7, dropping "cut1" runs step10. Four passes share the same five
 * helpers and differ only in their kCycles entry. Step names, flags and piece names must therefore
 * agree between kCycles, the step methods and the drop rows.
 */
#include <array>

#include "engine/registry.hpp"
#include "scenes/scene3.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "scenes/stage_script.hpp"

namespace bah {

namespace {

// One feed, cut and stack cycle: its pieces, step names, log lines and flags.
struct CutCycle {
  // The piece fed in and the piece that replaces it; cut() swaps them.
  std::string_view tall, cut;
  // cutStep runs when the feeding move ends, and cutReady directly after it: for "tall1" these are
  // step8 and step9.
  std::string_view cutStep, cutReady, cutText;
  // Must equal the flag of the cut piece's drop row. Cycle i, from 0, uses 2i + 2, so "cut3" has
  // 6.
  int cutFlag;
  // The tall piece made draggable once the cut piece is stacked (none after the last).
  std::string_view nextTall{}, pieceReady{}, nextText{};
  // Cycle i uses 2i + 3, so the first cycle raises 3 for "tall2". It stays 0 in the last cycle,
  // which must not reach nextPiece() or nextReady().
  int nextFlag = 0;
};

// clang-format off
constexpr std::array<CutCycle, 4> kCycles{{
    {.tall = "tall1", .cut = "cut1", .cutStep = "step8", .cutReady = "step9", .cutText = "cut 1 drag", .cutFlag = 2,
     .nextTall = "tall2", .pieceReady = "step11", .nextText = "tall 2 drag", .nextFlag = 3},
    {.tall = "tall2", .cut = "cut2", .cutStep = "step13", .cutReady = "step14", .cutText = "cut 2 drag", .cutFlag = 4,
     .nextTall = "tall3", .pieceReady = "step16", .nextText = "tall 3 drag", .nextFlag = 5},
    {.tall = "tall3", .cut = "cut3", .cutStep = "step18", .cutReady = "step19", .cutText = "cut 3 drag", .cutFlag = 6,
     .nextTall = "tall4", .pieceReady = "step21", .nextText = "tall 4 drag", .nextFlag = 7},
    {.tall = "tall4", .cut = "cut4", .cutStep = "step23", .cutReady = "step24", .cutText = "cut 4 drag", .cutFlag = 8},
}};
// clang-format on

constexpr std::array<std::string_view, 3> kRiders{"tall2", "tall3", "tall4"};  // carried by "tall1"

}  // namespace

// Scene 3: the truck leaves four tall pieces, and the player feeds each one
// through the machine and stacks the cut piece that comes out.
class scene3 final : public StageScript {
  BAH_COMPONENT(scene3)
 public:
  void start() override { run("step1"); }
  std::span<const StepEntry> steps() const override;

  // The truck backs in with wheels turning one way and drives off turning them the other.
  void step1() {
    move("truck", {.x = -6.34f, .y = 0.08814f, .time = 3, .ease = Ease::linear, .then = "step2"});
    spinWheels(-1080);
    sound("trucksound");
  }
  void step2() {
    stopSound("trucksound");
    pauseWheels();
    rotate("jf", {.z = 0, .time = 1, .delay = 1, .ease = Ease::linear, .then = "step3"});
  }
  // "tall1" is let go before the truck moves, or it would leave with it. The other three are then
  // hung on it, so step4 has to drop only one piece.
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
  // Runs between step4 and step5: the order comes from the "then" names, not from the numbers.
  void step55() { rotate("tall1", {.z = 0, .time = 0.3f, .ease = Ease::linear, .then = "step5"}); }
  // The riders come off before the pulse, or they would swell with "tall1", and each must later be
  // dragged by itself.
  void step5() {
    detach("tall1");
    for (std::string_view t : kRiders) detach(t);
    pulse("tall1");
    run("step6");
  }
  // Raises flag 1, the one flag that kCycles does not hold.
  void step6() { pieceReady("tall1", "tall 1 drag", 1); }

  // The drop of "tall1" enters here, as its row names step7. The five steps of a cycle follow,
  // with a second wait for the player between cutReady() and nextPiece().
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
  // Named by the row of "cut4", so the last cycle skips the two next-piece steps.
  void step25() { run("next"); }

 protected:
  int sceneNumber() const override { return 3; }

 private:
  void pulse(std::string_view piece) {
    scale(piece, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
  }
  // The flag must belong to the row whose piece is given here, as with "tall1" and 1. The drag
  // component goes on before the flag is raised.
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
  // Hiding and showing happen in the same step, so the two pieces trade places at once. Nothing
  // here takes time, hence the direct run() instead of a "then".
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
  // Static, because the returned span only points at the array and must outlive the call. A new
  // step needs an entry here to be listed under its name.
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene3, step1),  BAH_STEP(scene3, step2),  BAH_STEP(scene3, step3),     BAH_STEP(scene3, step4),
      BAH_STEP(scene3, step55), BAH_STEP(scene3, step5),  BAH_STEP(scene3, step6),     BAH_STEP(scene3, step7),
      BAH_STEP(scene3, step8),  BAH_STEP(scene3, step9),  BAH_STEP(scene3, step10),    BAH_STEP(scene3, step11),
      BAH_STEP(scene3, step12), BAH_STEP(scene3, step13), BAH_STEP(scene3, step14),    BAH_STEP(scene3, step15),
      BAH_STEP(scene3, step16), BAH_STEP(scene3, step17), BAH_STEP(scene3, step18),    BAH_STEP(scene3, step19),
      BAH_STEP(scene3, step20), BAH_STEP(scene3, step21), BAH_STEP(scene3, step22),    BAH_STEP(scene3, step23),
      BAH_STEP(scene3, step24), BAH_STEP(scene3, step25), BAH_SCENE_END_STEPS(scene3),
  };
  return kSteps;
}

// Lists the names the script uses, then the drop table for its own. The pieces come from kCycles,
// so a new cycle is covered without a change here.
void names::scene3(List& l) {
  const std::string_view by = "scene3 script";
  l.add(0, by, {"truck", "jf", "machine"});
  l.wheels(by, kWheels.size());
  for (const CutCycle& c : kCycles) l.add(kSprite | kHitArea, by, {c.tall, c.cut});
  l.add(kSound, by, {"trucksound", "buffsound"});
  l.add(kParticles, by, "pp1");
  l.zoneDrag(s3_Drag1::kType, "scene3", kS3Drag1Rows);
}

// The drag type is registered beside the scene because pieceReady() adds it to pieces while the
// scene runs.
void registerScene3(Registry& r) {
  r.add<scene3>();
  r.add<s3_Drag1>();
}

}  // namespace bah
