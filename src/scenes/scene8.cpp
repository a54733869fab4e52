// Scene 8: four walls and four roof pieces put up along the row, then five
// nails driven into the top beam with the hammer.
#include <array>
#include <string_view>

#include "ads/mob_ads_network.hpp"
#include "interaction/drag.hpp"
#include "platform/registry.hpp"
#include "scenes/scenes.hpp"
#include "shell/scene_script.hpp"

namespace bah {

namespace {

// A wall or roof piece: its bring step slides it to its pick-up spot, then
// the attach step named here makes it draggable under flag pN.
struct Piece {
  std::string_view name;
  Vec2 pickup;
  std::string_view attachStep;
  std::string_view line;  // written as the piece becomes draggable
  int flag;
};

constexpr std::array<Piece, 8> kPieces{{
    {"d1", {-8.435f, -2.22f}, "step2", "d1  drag", 1},
    {"d2", {-8.435f, -2.22f}, "step4", "d2  drag", 2},
    {"d3", {4.97f, -2.28f}, "step6", "d3  drag", 3},
    {"d4", {8.33f, -2.26f}, "step8", "d4  drag", 4},
    {"roof1", {-7.94f, -2.64f}, "step11", "roof 1  drag", 5},
    {"roof2", {-7.94f, -2.64f}, "step13", "roof 2  drag", 6},
    {"roof3", {-1.75f, -2.64f}, "step16", "roof 3  drag", 7},
    {"roof4", {7.85f, -2.67f}, "step19", "roof 4  drag", 8},
}};

// The camera's stops along the row.
constexpr float kLeft = -4.79f, kMiddle = 1.65f, kRight = 4.78f;
constexpr float kLeftAgain = -4.78f;  // where the nailing starts

// One trip of the hammer, to a pick-up spot or off the stage at the end.
struct Carry {
  Vec2 to;
  Ease ease;
  bool resume;  // after a strike: its pulse was frozen
  std::string_view then;
};

constexpr Vec2 kSpotLeft{-7.833f, -2.7838f}, kSpotMiddle{-1.33f, -2.7838f}, kSpotRight{1.85f, -2.7838f};

constexpr Carry kStep21{kSpotLeft, Ease::linear, false, "step22"};
constexpr Carry kMove2{kSpotLeft, Ease::easeOutBounce, true, "st7"};
constexpr Carry kMove3{kSpotLeft, Ease::easeOutBounce, true, "st14"};
constexpr Carry kSt15{kSpotMiddle, Ease::easeOutBounce, false, "st16"};
constexpr Carry kMove4{kSpotMiddle, Ease::easeOutBounce, true, "st23"};
constexpr Carry kMove5{kSpotMiddle, Ease::easeOutBounce, true, "st30"};
constexpr Carry kSt31{kSpotRight, Ease::easeOutBounce, false, "st32"};
constexpr Carry kMove6{{13.33f, 1.25f}, Ease::easeOutBounce, true, "next"};

// The hammer made draggable for one nail.
struct Grip {
  std::string_view line;
  int flag;
};

constexpr std::array<Grip, 5> kGrips{{
    {"hammer 1  drag", 9},
    {"hammer 2  drag", 10},
    {"hammer 3  drag", 11},
    {"hammer 4  drag", 12},
    {"hammer 5  drag", 13},
}};

// One nail's strike: three swings up and down, then the nail is driven.
struct Nail {
  std::array<std::string_view, 6> steps;  // S1 … S5, then the last step
  std::string_view standing, driven, particles;
  std::string_view back;  // the carry after the last step
};

constexpr std::array<Nail, 5> kNails{{
    {{"st1", "st2", "st3", "st4", "st5", "st6"}, "keel1", "k1", "prtt9", "move2"},
    {{"st8", "st9", "st10", "st11", "st12", "st13"}, "keel2", "k2", "prtt10", "move3"},
    {{"st17", "st18", "st19", "st20", "st21", "st22"}, "keel3", "k3", "prtt11", "move4"},
    {{"st24", "st25", "st26", "st27", "st28", "st29"}, "keel4", "k4", "prtt12", "move5"},
    {{"st33", "st34", "st35", "st36", "st37", "st38"}, "keel5", "k5", "prtt13", "move6"},
}};

constexpr float kRaised = -35;  // degrees; the head lifts, 0 is the blow
constexpr std::array<std::string_view, 5> kStanding{"keel1", "keel2", "keel3", "keel4", "keel5"};

}  // namespace

class scene8 final : public SceneScript {
  BAH_COMPONENT(scene8)
 public:
  void start() override {
    // The banner stays away through scenes 8 and 9.
    if (auto* ads = MobAdsNetwork::instance(engine())) ads->HideBanner();
    run("step1");
  }

  // --- building: walls, then the roof
  void step1() { bring(kPieces[0]); }
  void step2() { attach(kPieces[0]); }
  void step3() { bring(kPieces[1]); }
  void step4() { attach(kPieces[1]); }
  void step5() { pan(kMiddle, "step55"); }
  void step55() { bring(kPieces[2]); }
  void step6() { attach(kPieces[2]); }
  void step7() { pan(kRight, "step77"); }
  void step77() { bring(kPieces[3]); }
  void step8() { attach(kPieces[3]); }
  void step9() { pan(kLeft, "step10"); }
  void step10() { bring(kPieces[4]); }
  void step11() { attach(kPieces[4]); }
  void step12() { bring(kPieces[5]); }
  void step13() { attach(kPieces[5]); }
  void step14() { pan(kMiddle, "step15"); }
  void step15() { bring(kPieces[6]); }
  void step16() { attach(kPieces[6]); }
  void step17() { pan(kRight, "step18"); }
  void step18() { bring(kPieces[7]); }
  void step19() { attach(kPieces[7]); }
  // The nails stand ready while the camera is still on its way back.
  void step20() {
    pan(kLeftAgain, "step21");
    for (std::string_view nail : kStanding) show(nail);
  }

  // --- hammering
  void step21() { carry(kStep21); }
  void step22() { grip(kGrips[0]); }
  void hammer1() { strike(kNails[0]); }
  void st1() { swing(kNails[0], 1); }
  void st2() { swing(kNails[0], 2); }
  void st3() { swing(kNails[0], 3); }
  void st4() { swing(kNails[0], 4); }
  void st5() { swing(kNails[0], 5); }
  void st6() { drive(kNails[0]); }
  void move2() { carry(kMove2); }
  void st7() { grip(kGrips[1]); }
  void hammer2() { strike(kNails[1]); }
  void st8() { swing(kNails[1], 1); }
  void st9() { swing(kNails[1], 2); }
  void st10() { swing(kNails[1], 3); }
  void st11() { swing(kNails[1], 4); }
  void st12() { swing(kNails[1], 5); }
  void st13() { drive(kNails[1]); }
  void move3() { carry(kMove3); }
  void st14() { pan(kMiddle, "st15"); }
  void st15() { carry(kSt15); }
  void st16() { grip(kGrips[2]); }
  void hammer3() { strike(kNails[2]); }
  void st17() { swing(kNails[2], 1); }
  void st18() { swing(kNails[2], 2); }
  void st19() { swing(kNails[2], 3); }
  void st20() { swing(kNails[2], 4); }
  void st21() { swing(kNails[2], 5); }
  void st22() { drive(kNails[2]); }
  void move4() { carry(kMove4); }
  void st23() { grip(kGrips[3]); }
  void hammer4() { strike(kNails[3]); }
  void st24() { swing(kNails[3], 1); }
  void st25() { swing(kNails[3], 2); }
  void st26() { swing(kNails[3], 3); }
  void st27() { swing(kNails[3], 4); }
  void st28() { swing(kNails[3], 5); }
  void st29() { drive(kNails[3]); }
  void move5() { carry(kMove5); }
  void st30() { pan(kRight, "st31"); }
  void st31() { carry(kSt31); }
  void st32() { grip(kGrips[4]); }
  void hammer5() { strike(kNails[4]); }
  void st33() { swing(kNails[4], 1); }
  void st34() { swing(kNails[4], 2); }
  void st35() { swing(kNails[4], 3); }
  void st36() { swing(kNails[4], 4); }
  void st37() { swing(kNails[4], 5); }
  void st38() { drive(kNails[4]); }
  void move6() { carry(kMove6); }

  std::span<const StepEntry> steps() const override;

 protected:
  int sceneNumber() const override { return 8; }

 private:
  void pulse(std::string_view name) {
    scale(name, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  }
  void bring(const Piece& p) {
    move(p.name, {.x = p.pickup.x, .y = p.pickup.y, .time = 1, .ease = Ease::linear, .then = p.attachStep});
    pulse(p.name);
  }
  void attach(const Piece& p) {
    log(p.line);
    addTo<s8_Drag1>(p.name);
    gm().flag(p.flag) = true;
  }
  // Time 3 is overridden by the speed: the pan lasts its distance / 3.
  void pan(float x, std::string_view then) {
    move("stageCamera", {.x = x, .y = 0, .time = 3, .speed = 3, .ease = Ease::linear, .then = then});
  }

  void carry(const Carry& c) {
    if (c.resume) resumeTweens("hammer");
    move("hammer", {.x = c.to.x, .y = c.to.y, .time = 1, .ease = c.ease, .then = c.then});
    pulse("hammer");
  }
  void grip(const Grip& g) {
    log(g.line);
    addTo<s8_Drag2>("hammer");
    gm().flag(g.flag) = true;
  }
  // 35 degrees at 125 a second: 0.28 s a swing.
  void turnHammer(float z, std::string_view then) {
    rotate("hammer", {.z = z, .time = 1, .speed = 125, .ease = Ease::linear, .then = then});
  }
  // Run by the drop: the pulse freezes and the first swing lifts the head.
  void strike(const Nail& n) {
    pauseTweens("hammer");
    turnHammer(kRaised, n.steps[0]);
  }
  // Swing k (1 … 5): the odd ones bring the head down, with the knock.
  void swing(const Nail& n, std::size_t k) {
    const bool down = k % 2 == 1;
    turnHammer(down ? 0 : kRaised, n.steps[k]);
    if (down) sound("hamer");
  }
  // The hammer is back at z 0, so this rotate ends at once and only leads on.
  void drive(const Nail& n) {
    hide(n.standing);
    show(n.driven);
    startParticles(n.particles);
    sound("tasksound");
    turnHammer(0, n.back);
  }
};

std::span<const StepEntry> scene8::steps() const {
  static constexpr StepEntry kSteps[] = {
      BAH_STEP(scene8, step1),   BAH_STEP(scene8, step2),   BAH_STEP(scene8, step3),
      BAH_STEP(scene8, step4),   BAH_STEP(scene8, step5),   BAH_STEP(scene8, step55),
      BAH_STEP(scene8, step6),   BAH_STEP(scene8, step7),   BAH_STEP(scene8, step77),
      BAH_STEP(scene8, step8),   BAH_STEP(scene8, step9),   BAH_STEP(scene8, step10),
      BAH_STEP(scene8, step11),  BAH_STEP(scene8, step12),  BAH_STEP(scene8, step13),
      BAH_STEP(scene8, step14),  BAH_STEP(scene8, step15),  BAH_STEP(scene8, step16),
      BAH_STEP(scene8, step17),  BAH_STEP(scene8, step18),  BAH_STEP(scene8, step19),
      BAH_STEP(scene8, step20),  BAH_STEP(scene8, step21),  BAH_STEP(scene8, step22),
      BAH_STEP(scene8, hammer1), BAH_STEP(scene8, hammer2), BAH_STEP(scene8, hammer3),
      BAH_STEP(scene8, hammer4), BAH_STEP(scene8, hammer5), BAH_STEP(scene8, st1),
      BAH_STEP(scene8, st2),     BAH_STEP(scene8, st3),     BAH_STEP(scene8, st4),
      BAH_STEP(scene8, st5),     BAH_STEP(scene8, st6),     BAH_STEP(scene8, st7),
      BAH_STEP(scene8, st8),     BAH_STEP(scene8, st9),     BAH_STEP(scene8, st10),
      BAH_STEP(scene8, st11),    BAH_STEP(scene8, st12),    BAH_STEP(scene8, st13),
      BAH_STEP(scene8, st14),    BAH_STEP(scene8, st15),    BAH_STEP(scene8, st16),
      BAH_STEP(scene8, st17),    BAH_STEP(scene8, st18),    BAH_STEP(scene8, st19),
      BAH_STEP(scene8, st20),    BAH_STEP(scene8, st21),    BAH_STEP(scene8, st22),
      BAH_STEP(scene8, st23),    BAH_STEP(scene8, st24),    BAH_STEP(scene8, st25),
      BAH_STEP(scene8, st26),    BAH_STEP(scene8, st27),    BAH_STEP(scene8, st28),
      BAH_STEP(scene8, st29),    BAH_STEP(scene8, st30),    BAH_STEP(scene8, st31),
      BAH_STEP(scene8, st32),    BAH_STEP(scene8, st33),    BAH_STEP(scene8, st34),
      BAH_STEP(scene8, st35),    BAH_STEP(scene8, st36),    BAH_STEP(scene8, st37),
      BAH_STEP(scene8, st38),    BAH_STEP(scene8, move2),   BAH_STEP(scene8, move3),
      BAH_STEP(scene8, move4),   BAH_STEP(scene8, move5),   BAH_STEP(scene8, move6),
      BAH_SCENE_END_STEPS(scene8),
  };
  return kSteps;
}

void registerScene8(Registry& r) { r.add<scene8>(); }

}  // namespace bah
