// Scene 7: five foundation blocks laid in a row, the camera following the work.
#include <array>
#include <string_view>

#include "engine/registry.hpp"
#include "scenes/scene7.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "scenes/stage_script.hpp"

namespace bah {

namespace {

// How one block comes in: its bring step slides it to its pick-up spot, then
// the attach step named here makes it draggable under flag pN.
struct Block {
  std::string_view name;
  // The first two blocks wait at the left, "r3" near the middle and the last two at the right, in
  // step with the camera's moves.
  float pickupX;
  // Must name the step that calls attach() with this same block, or the wrong block becomes
  // draggable.
  std::string_view attachStep;
  std::string_view line;  // written as the block becomes draggable
  // Must equal the flag of this block's row in kS7Drag1Rows.
  int flag;
};

// All five blocks wait at the same height; only x differs.
constexpr float kPickupY = -1.74f;

constexpr std::array<Block, 5> kBlocks{{
    {.name = "r1", .pickupX = -8.77f, .attachStep = "step2", .line = "r1  drag", .flag = 1},
    {.name = "r2", .pickupX = -8.77f, .attachStep = "step4", .line = "r2  drag", .flag = 2},
    {.name = "r3", .pickupX = -2.02f, .attachStep = "step6", .line = "r3  drag", .flag = 3},
    {.name = "r4", .pickupX = 8.77f, .attachStep = "step8", .line = "r4  drag", .flag = 4},
    {.name = "r5", .pickupX = 8.77f, .attachStep = "step10", .line = "r5 drag", .flag = 5},  // one space here, two in
                                                                                             // the others
}};

}  // namespace

// Each block takes two steps, bring() and attach(), and then the chain waits for the player. The
// drop row names the step that goes on: laying "r1" runs step3, which brings "r2".
class scene7 final : public StageScript {
  BAH_COMPONENT(scene7)
 public:
  void start() override { run("step1"); }

  void step1() { bring(kBlocks[0]); }
  void step2() { attach(kBlocks[0]); }
  void step3() { bring(kBlocks[1]); }
  void step4() { attach(kBlocks[1]); }
  // The camera goes first and leads on to step55, so "r3" slides in only after the pan. Step7 and
  // step77 do the same for "r4".
  void step5() { panCamera(2, "step55"); }
  void step55() { bring(kBlocks[2]); }
  void step6() { attach(kBlocks[2]); }
  void step7() { panCamera(4.75f, "step77"); }
  void step77() { bring(kBlocks[3]); }
  void step8() { attach(kBlocks[3]); }
  void step9() { bring(kBlocks[4]); }
  void step10() { attach(kBlocks[4]); }
  // Reached from the row of "r5", the last block.
  void step11() { run("next"); }

  std::span<const StepEntry> steps() const override;

 protected:
  int sceneNumber() const override { return 7; }

 private:
  // Only the move names a next step, since the pulse loops and has no end to lead on from. Both
  // start together, so the block pulses as it slides.
  void bring(const Block& b) {
    move(b.name, {.x = b.pickupX, .y = kPickupY, .time = 1, .ease = Ease::linear, .then = b.attachStep});
    scale(b.name, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
  // Leads to no further step: the chain rests here until the block's drop row runs its own.
  void attach(const Block& b) {
    log(b.line);
    addTo<s7_Drag1>(b.name);
    gm().flag(b.flag) = true;
  }
};

std::span<const StepEntry> scene7::steps() const {
  // Static, so the returned span stays valid after the call.
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene7, step1),  BAH_STEP(scene7, step2),     BAH_STEP(scene7, step3), BAH_STEP(scene7, step4),
      BAH_STEP(scene7, step5),  BAH_STEP(scene7, step55),    BAH_STEP(scene7, step6), BAH_STEP(scene7, step7),
      BAH_STEP(scene7, step77), BAH_STEP(scene7, step8),     BAH_STEP(scene7, step9), BAH_STEP(scene7, step10),
      BAH_STEP(scene7, step11), BAH_SCENE_END_STEPS(scene7),
  };
  return kSteps;
}

// The block names come from kBlocks, so they follow the table; the drag rows are listed apart,
// with their own names.
void names::scene7(List& l) {
  const std::string_view by = "scene7 script";
  l.add(0, by, "stageCamera");
  for (const Block& b : kBlocks) l.add(kSprite | kHitArea, by, b.name);
  l.outlineDrag(s7_Drag1::kType, "scene7", kS7Drag1Rows);
}

// Both types are needed: the scene itself and the drag that attach() adds to blocks.
void registerScene7(Registry& r) {
  r.add<scene7>();
  r.add<s7_Drag1>();
}

}  // namespace bah
