#include "shell/scene_script.hpp"

namespace bah {

namespace {
constexpr std::array<std::string_view, 4> kCenter{"center", "", "", ""};
constexpr std::array<std::string_view, 4> kFour{"pr1", "pr2", "pr3", "pr4"};

// clang-format off
constexpr std::array<SceneEnd, 10> kEnds{{
    {.nextAt = {3.5f, -0.296f}, .praise = "nicesound", .particles = kCenter, .loads = 2},
    {.stopTruckSound = true, .nextAt = {8.01f, -0.96f}, .praise = "goodsound", .particles = kCenter, .loads = 3},
    {.nextAt = {3.9f, -1.22f}, .praise = "nicesound", .particles = kCenter, .loads = 4},
    {.stopTruckSound = true, .nextAt = {8.01f, -0.96f}, .praise = "goodsound", .particles = kCenter, .loads = 5},
    {.stopTruckSound = true, .btnmove = true, .nextAt = {8.01f, -0.96f}, .praise = "wellsound", .particles = kCenter,
     .loads = 6},
    {.stopTruckSound = true, .btnmove = true, .nextAt = {8.01f, -0.96f}, .praise = "nicesound", .particles = kCenter,
     .loads = 7},
    {.nextAt = {8.45f, -0.8149f}, .praise = "goodsound", .particles = kCenter, .loads = 8},
    {.nextAt = {8.45f, -0.8149f}, .praise = "yeee", .particles = kFour, .loads = 9},
    {.nextAt = {2.62f, -2.11f}, .praise = "wellsound", .particles = kFour, .loads = 10},
    {.nextAt = {8.46f, -0.88f}, .praise = "nicesound", .particles = kCenter, .loads = 11, .ssdd = true},
}};
// clang-format on
}  // namespace

const SceneEnd& sceneEnd(int scene) { return kEnds.at(static_cast<std::size_t>(scene - 1)); }

void SceneScript::next() {
  const SceneEnd& e = sceneEnd(sceneNumber());
  if (e.stopTruckSound) stopSound("trucksound");
  if (e.btnmove) run("btnmove");
  run("particles");
  move("next", {.x = e.nextAt.x, .y = e.nextAt.y, .time = 1, .ease = Ease::easeOutBounce});
  scale("next", {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeInBounce, .loop = Loop::pingPong});
}

void SceneScript::particles() {
  const SceneEnd& e = sceneEnd(sceneNumber());
  sound(e.praise);
  for (std::string_view p : e.particles)
    if (!p.empty()) startParticles(p);
}

void SceneScript::play() {
  const SceneEnd& e = sceneEnd(sceneNumber());
  sound("click");
  if (e.ssdd) run("ssdd");
  loadScene(e.loads);
}

}  // namespace bah
