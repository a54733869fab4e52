// Scene 8: four walls and four roof pieces put up along the row, then five
// nails driven into the top beam with the hammer.
#include <array>
#include <string_view>

#include "ads/mob_ads_network.hpp"
#include "engine/registry.hpp"
#include "scenes/scene8.hpp"
#include "scenes/scene_names.hpp"
#include "scenes/scenes.hpp"
#include "scenes/stage_script.hpp"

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

// clang-format off
constexpr std::array<Piece, 8> kPieces{{
    {.name = "d1", .pickup = {-8.435f, -2.22f}, .attachStep = "step2", .line = "d1  drag", .flag = 1},
    {.name = "d2", .pickup = {-8.435f, -2.22f}, .attachStep = "step4", .line = "d2  drag", .flag = 2},
    {.name = "d3", .pickup = {4.97f, -2.28f}, .attachStep = "step6", .line = "d3  drag", .flag = 3},
    {.name = "d4", .pickup = {8.33f, -2.26f}, .attachStep = "step8", .line = "d4  drag", .flag = 4},
    {.name = "roof1", .pickup = {-7.94f, -2.64f}, .attachStep = "step11", .line = "roof 1  drag", .flag = 5},
    {.name = "roof2", .pickup = {-7.94f, -2.64f}, .attachStep = "step13", .line = "roof 2  drag", .flag = 6},
    {.name = "roof3", .pickup = {-1.75f, -2.64f}, .attachStep = "step16", .line = "roof 3  drag", .flag = 7},
    {.name = "roof4", .pickup = {7.85f, -2.67f}, .attachStep = "step19", .line = "roof 4  drag", .flag = 8},
}};
// clang-format on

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

constexpr Carry kStep21{.to = kSpotLeft, .ease = Ease::linear, .resume = false, .then = "step22"};
constexpr Carry kMove2{.to = kSpotLeft, .ease = Ease::easeOutBounce, .resume = true, .then = "st7"};
constexpr Carry kMove3{.to = kSpotLeft, .ease = Ease::easeOutBounce, .resume = true, .then = "st14"};
constexpr Carry kSt15{.to = kSpotMiddle, .ease = Ease::easeOutBounce, .resume = false, .then = "st16"};
constexpr Carry kMove4{.to = kSpotMiddle, .ease = Ease::easeOutBounce, .resume = true, .then = "st23"};
constexpr Carry kMove5{.to = kSpotMiddle, .ease = Ease::easeOutBounce, .resume = true, .then = "st30"};
constexpr Carry kSt31{.to = kSpotRight, .ease = Ease::easeOutBounce, .resume = false, .then = "st32"};
constexpr Carry kMove6{.to = {13.33f, 1.25f}, .ease = Ease::easeOutBounce, .resume = true, .then = "next"};

// The hammer made draggable for one nail.
struct Grip {
  std::string_view line;
  int flag;
};

// clang-format off
constexpr std::array<Grip, 5> kGrips{{
    {.line = "hammer 1  drag", .flag = 9},
    {.line = "hammer 2  drag", .flag = 10},
    {.line = "hammer 3  drag", .flag = 11},
    {.line = "hammer 4  drag", .flag = 12},
    {.line = "hammer 5  drag", .flag = 13},
}};
// clang-format on

// One nail's strike: three swings up and down, then the nail is driven.
struct Nail {
  std::array<std::string_view, 6> steps;  // S1 … S5, then the last step
  std::string_view standing, driven, particles;
  std::string_view back;  // the carry after the last step
};

// clang-format off
constexpr std::array<Nail, 5> kNails{{
    {.steps = {"st1", "st2", "st3", "st4", "st5", "st6"}, .standing = "keel1", .driven = "k1", .particles = "prtt9",
     .back = "move2"},
    {.steps = {"st8", "st9", "st10", "st11", "st12", "st13"}, .standing = "keel2", .driven = "k2",
     .particles = "prtt10", .back = "move3"},
    {.steps = {"st17", "st18", "st19", "st20", "st21", "st22"}, .standing = "keel3", .driven = "k3",
     .particles = "prtt11", .back = "move4"},
    {.steps = {"st24", "st25", "st26", "st27", "st28", "st29"}, .standing = "keel4", .driven = "k4",
     .particles = "prtt12", .back = "move5"},
    {.steps = {"st33", "st34", "st35", "st36", "st37", "st38"}, .standing = "keel5", .driven = "k5",
     .particles = "prtt13", .back = "move6"},
}};
// clang-format on

constexpr float kRaised = -35;  // degrees; the head lifts, 0 is the blow

}  // namespace

class scene8 final : public StageScript {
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
  void step5() { panCamera(kMiddle, "step55"); }
  void step55() { bring(kPieces[2]); }
  void step6() { attach(kPieces[2]); }
  void step7() { panCamera(kRight, "step77"); }
  void step77() { bring(kPieces[3]); }
  void step8() { attach(kPieces[3]); }
  void step9() { panCamera(kLeft, "step10"); }
  void step10() { bring(kPieces[4]); }
  void step11() { attach(kPieces[4]); }
  void step12() { bring(kPieces[5]); }
  void step13() { attach(kPieces[5]); }
  void step14() { panCamera(kMiddle, "step15"); }
  void step15() { bring(kPieces[6]); }
  void step16() { attach(kPieces[6]); }
  void step17() { panCamera(kRight, "step18"); }
  void step18() { bring(kPieces[7]); }
  void step19() { attach(kPieces[7]); }
  // The nails stand ready while the camera is still on its way back.
  void step20() {
    panCamera(kLeftAgain, "step21");
    for (const Nail& n : kNails) show(n.standing);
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
  void st14() { panCamera(kMiddle, "st15"); }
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
  void st30() { panCamera(kRight, "st31"); }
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
      BAH_STEP(scene8, step1),     BAH_STEP(scene8, step2),   BAH_STEP(scene8, step3),   BAH_STEP(scene8, step4),
      BAH_STEP(scene8, step5),     BAH_STEP(scene8, step55),  BAH_STEP(scene8, step6),   BAH_STEP(scene8, step7),
      BAH_STEP(scene8, step77),    BAH_STEP(scene8, step8),   BAH_STEP(scene8, step9),   BAH_STEP(scene8, step10),
      BAH_STEP(scene8, step11),    BAH_STEP(scene8, step12),  BAH_STEP(scene8, step13),  BAH_STEP(scene8, step14),
      BAH_STEP(scene8, step15),    BAH_STEP(scene8, step16),  BAH_STEP(scene8, step17),  BAH_STEP(scene8, step18),
      BAH_STEP(scene8, step19),    BAH_STEP(scene8, step20),  BAH_STEP(scene8, step21),  BAH_STEP(scene8, step22),
      BAH_STEP(scene8, hammer1),   BAH_STEP(scene8, hammer2), BAH_STEP(scene8, hammer3), BAH_STEP(scene8, hammer4),
      BAH_STEP(scene8, hammer5),   BAH_STEP(scene8, st1),     BAH_STEP(scene8, st2),     BAH_STEP(scene8, st3),
      BAH_STEP(scene8, st4),       BAH_STEP(scene8, st5),     BAH_STEP(scene8, st6),     BAH_STEP(scene8, st7),
      BAH_STEP(scene8, st8),       BAH_STEP(scene8, st9),     BAH_STEP(scene8, st10),    BAH_STEP(scene8, st11),
      BAH_STEP(scene8, st12),      BAH_STEP(scene8, st13),    BAH_STEP(scene8, st14),    BAH_STEP(scene8, st15),
      BAH_STEP(scene8, st16),      BAH_STEP(scene8, st17),    BAH_STEP(scene8, st18),    BAH_STEP(scene8, st19),
      BAH_STEP(scene8, st20),      BAH_STEP(scene8, st21),    BAH_STEP(scene8, st22),    BAH_STEP(scene8, st23),
      BAH_STEP(scene8, st24),      BAH_STEP(scene8, st25),    BAH_STEP(scene8, st26),    BAH_STEP(scene8, st27),
      BAH_STEP(scene8, st28),      BAH_STEP(scene8, st29),    BAH_STEP(scene8, st30),    BAH_STEP(scene8, st31),
      BAH_STEP(scene8, st32),      BAH_STEP(scene8, st33),    BAH_STEP(scene8, st34),    BAH_STEP(scene8, st35),
      BAH_STEP(scene8, st36),      BAH_STEP(scene8, st37),    BAH_STEP(scene8, st38),    BAH_STEP(scene8, move2),
      BAH_STEP(scene8, move3),     BAH_STEP(scene8, move4),   BAH_STEP(scene8, move5),   BAH_STEP(scene8, move6),
      BAH_SCENE_END_STEPS(scene8),
  };
  return kSteps;
}

void names::scene8(List& l) {
  const std::string_view by = "scene8 script";
  l.add(0, by, "stageCamera");
  for (const Piece& p : kPieces) l.add(kSprite | kHitArea, by, p.name);
  l.add(kSprite | kHitArea, by, "hammer");
  for (const Nail& n : kNails) {
    l.add(kSprite, by, {n.standing, n.driven});
    l.add(kParticles, by, n.particles);
  }
  l.add(kSound, by, {"hamer", "tasksound"});
  l.outlineDrag(s8_Drag1::kType, "scene8", kS8Drag1Rows);
  l.zoneDrag(s8_Drag2::kType, "scene8", kS8Drag2Rows);
}

void registerScene8(Registry& r) {
  r.add<scene8>();
  r.add<s8_Drag1>();
  r.add<s8_Drag2>();
}

}  // namespace bah
