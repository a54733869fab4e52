#include "shell/scene11.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "ads/mob_ads_network.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "shell/store.hpp"
#include "state/game_manager.hpp"

namespace bah {

namespace {
using Paint = GameManager::Paint;

// The paint layers over each wall of the finale's house.
struct WallLayers {
  Paint GameManager::*colour;
  std::array<std::pair<Paint, std::string_view>, 3> layers;
};
constexpr WallLayers kWalls[] = {
    {&GameManager::wall1, {{{Paint::green, "wall1green"}, {Paint::blue, "wall1blue"}, {Paint::red, "wall1red"}}}},
    {&GameManager::wall2, {{{Paint::green, "wall2green"}, {Paint::blue, "wall2blue"}, {Paint::red, "wall2red"}}}},
};
}  // namespace

std::span<const StepEntry> scene11::steps() const {
  static constexpr std::array kSteps{
      BAH_STEP(scene11, step1),  BAH_STEP(scene11, step2),  BAH_STEP(scene11, step3),     BAH_STEP(scene11, home),
      BAH_STEP(scene11, replay), BAH_STEP(scene11, rateUs), BAH_STEP(scene11, particles),
  };
  return kSteps;
}

void scene11::start() {
  paintHouse();
  disableButton("replay");
  disableButton("home");
  disableButton("rateUs");
  after(1.5f, "step1");
}

void scene11::flyIn(std::string_view button, float x, std::string_view then) {
  move(button, {.x = x, .y = 1.02f, .time = 1, .ease = Ease::easeOutBounce, .then = then});
  scale(button, {.x = 1.1f, .y = 1.1f, .time = 0.5f, .ease = Ease::easeOutElastic, .loop = Loop::pingPong});
  rotate(button, {.z = 1080, .time = 5, .delay = 0.1f, .ease = Ease::easeOutElastic, .loop = Loop::loop});
}

void scene11::step1() {
  // An offer only: the buttons come in on time whether or not an ad shows.
  if (MobAdsNetwork* ads = MobAdsNetwork::instance(engine())) ads->ShowInterstitial();
  flyIn("home", 0, "step2");
}

void scene11::step2() { flyIn("replay", -1.45f, "step3"); }

void scene11::step3() {
  flyIn("rateUs", 1.47f, {});
  enableButton("home");
  enableButton("replay");
  enableButton("rateUs");
  particles();
}

void scene11::paintHouse() {
  const GameManager& gm = GameManager::instance(engine());
  for (const WallLayers& w : kWalls)
    for (const auto& [paint, layer] : w.layers) gm.*w.colour == paint ? show(layer) : hide(layer);
}

void scene11::forgetColours() {
  GameManager& gm = GameManager::instance(engine());
  for (const WallLayers& w : kWalls) gm.*w.colour = Paint::bare;
}

void scene11::particles() {
  sound("yeee");
  startParticles("pr1");
  startParticles("pr2");
  startParticles("pr3");
  startParticles("pr4");
}

void scene11::home() {
  sound("click");
  forgetColours();
  loadScene(Engine::kMenuIndex);
}

void scene11::replay() {
  sound("click");
  forgetColours();
  loadScene(Engine::kFirstBuildingIndex);
}

void scene11::rateUs() {
  sound("click");
  GrownUpsGate::ask(engine(), [&e = engine()] { e.openUrl(storePageUrl()); });
}

}  // namespace bah
