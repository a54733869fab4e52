#include "shell/scene_script.hpp"

namespace bah {

namespace {
constexpr std::array<std::string_view, 4> kCenter{"center", "", "", ""};
constexpr std::array<std::string_view, 4> kFour{"pr1", "pr2", "pr3", "pr4"};

constexpr std::array<SceneEnd, 10> kEnds{{
    {false, false, {3.5f, -0.296f}, "nicesound", kCenter, 2, false},
    {true, false, {8.01f, -0.96f}, "goodsound", kCenter, 3, false},
    {false, false, {3.9f, -1.22f}, "nicesound", kCenter, 4, false},
    {true, false, {8.01f, -0.96f}, "goodsound", kCenter, 5, false},
    {true, true, {8.01f, -0.96f}, "wellsound", kCenter, 6, false},
    {true, true, {8.01f, -0.96f}, "nicesound", kCenter, 7, false},
    {false, false, {8.45f, -0.8149f}, "goodsound", kCenter, 8, false},
    {false, false, {8.45f, -0.8149f}, "yeee", kFour, 9, false},
    {false, false, {2.62f, -2.11f}, "wellsound", kFour, 10, false},
    {false, false, {8.46f, -0.88f}, "nicesound", kCenter, 11, true},
}};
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
