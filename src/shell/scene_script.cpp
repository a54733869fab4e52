#include "shell/scene_script.hpp"

namespace bah {

namespace {
constexpr std::array<std::string_view, 4> kCenter{"center", "", "", ""};
constexpr std::array<std::string_view, 4> kFour{"pr1", "pr2", "pr3", "pr4"};

// One row per building scene script, scene1 … scene10: where each is played
// is the build list's business.
// clang-format off
constexpr std::array<SceneEnd, 10> kEnds{{
    {.nextAt = {3.5f, -0.296f}, .praise = "nicesound", .particles = kCenter},
    {.stopTruckSound = true, .nextAt = {8.01f, -0.96f}, .praise = "goodsound", .particles = kCenter},
    {.nextAt = {3.9f, -1.22f}, .praise = "nicesound", .particles = kCenter},
    {.stopTruckSound = true, .nextAt = {8.01f, -0.96f}, .praise = "goodsound", .particles = kCenter},
    {.stopTruckSound = true, .btnmove = true, .nextAt = {8.01f, -0.96f}, .praise = "wellsound", .particles = kCenter},
    {.stopTruckSound = true, .btnmove = true, .nextAt = {8.01f, -0.96f}, .praise = "nicesound", .particles = kCenter},
    {.nextAt = {8.45f, -0.8149f}, .praise = "goodsound", .particles = kCenter},
    {.nextAt = {8.45f, -0.8149f}, .praise = "yeee", .particles = kFour},
    {.nextAt = {2.62f, -2.11f}, .praise = "wellsound", .particles = kFour},
    {.nextAt = {8.46f, -0.88f}, .praise = "nicesound", .particles = kCenter, .ssdd = true},
}};
// clang-format on
}  // namespace

const SceneEnd* sceneEnd(int scene) {
  return scene >= 1 && scene <= static_cast<int>(kEnds.size()) ? &kEnds[static_cast<std::size_t>(scene - 1)] : nullptr;
}

const SceneEnd& SceneScript::end() {
  if (const SceneEnd* e = sceneEnd(sceneNumber())) return *e;
  // A new script without its row: said once, and the scene still ends.
  static constexpr SceneEnd kPlain{.nextAt = {8.01f, -0.96f}, .praise = "nicesound", .particles = kCenter};
  if (!endMissingSaid_) {
    engine().log().error("scene" + std::to_string(sceneNumber()) +
                         ": no row for it in the scenes' end table (src/shell/scene_script.cpp)");
    endMissingSaid_ = true;
  }
  return kPlain;
}

void SceneScript::next() {
  const SceneEnd& e = end();
  if (e.stopTruckSound) stopSound("trucksound");
  if (e.btnmove) run("btnmove");
  run("particles");
  move("next", {.x = e.nextAt.x, .y = e.nextAt.y, .time = 1, .ease = Ease::easeOutBounce});
  scale("next", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
}

void SceneScript::particles() {
  const SceneEnd& e = end();
  sound(e.praise);
  for (std::string_view p : e.particles)
    if (!p.empty()) startParticles(p);
}

void SceneScript::play() {
  const SceneEnd& e = end();
  sound("click");
  if (e.ssdd) run("ssdd");
  // The next entry of the build list, so that a scene put in between is played.
  loadScene(engine().sceneIndex() + 1);
}

}  // namespace bah
