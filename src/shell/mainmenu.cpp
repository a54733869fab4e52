#include "shell/mainmenu.hpp"

#include <algorithm>

#include "ads/mob_ads_network.hpp"
#include "engine/fields.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "shell/store.hpp"

namespace bah {

void mainmenu::configure(Fields& f) {
  f.text("Policy", Policy);
  f.text("CloseBtns", CloseBtns);
  f.text("FillingBar", FillingBar);
  f.text("LoadingBg", LoadingBg);
  f.text("NativeAd", NativeAd);
}

std::span<const StepEntry> mainmenu::steps() const {
  static constexpr std::array kSteps{
      BAH_STEP(mainmenu, step),          BAH_STEP(mainmenu, step1),
      BAH_STEP(mainmenu, step22),        BAH_STEP(mainmenu, step2),
      BAH_STEP(mainmenu, step3),         BAH_STEP(mainmenu, play),
      BAH_STEP(mainmenu, rate),          BAH_STEP(mainmenu, no),
      BAH_STEP(mainmenu, yes),           BAH_STEP(mainmenu, CloseBtn),
      BAH_STEP(mainmenu, PrivacyPolicy), BAH_STEP(mainmenu, SoundToggle),
  };
  return kSteps;
}

void mainmenu::start() {
  engine().setFullscreen(false);
  check = true;
  if (MobAdsNetwork* ads = MobAdsNetwork::instance(engine())) {
    if (ads->initialized) ads->showBanner();
    else ads->InitializeAds();
  }
  showSoundSwitch();
  sound("bgsound");
  move("man", {.x = -3.1114f, .y = -1.1572f, .time = 1, .ease = Ease::linear, .then = "step"});
}

void mainmenu::step() {
  move("text", {.x = 0.13f, .y = 0.72f, .time = 1, .ease = Ease::easeOutBounce, .then = "step1"});
  turn("text", {0, 0, 5});
  // Rocks between +5 and -5 degrees, half a second a leg, while the menu is up.
  rotate("text", {.z = -5, .speed = 20, .ease = Ease::linear, .loop = Loop::pingPong});
}

void mainmenu::step1() { run("step22"); }

void mainmenu::step22() {
  move("play", {.x = -0.2639f, .y = -1.23f, .time = 1, .ease = Ease::easeOutBounce, .then = "step2"});
}

void mainmenu::step2() {
  move("rate", {.x = -0.2294f, .y = -2.46f, .time = 1, .ease = Ease::easeOutBounce, .then = "step3"});
}

void mainmenu::step3() {}

float mainmenu::dialogAway() const {
  const Engine& e = engine();
  return kDialogAway + std::max(0.0f, e.visibleWorld().x1 - View::designFrame(e.cameraPosition()).x1);
}

void mainmenu::update() {
  engine().lockLandscapeLeft();
  // Put away, the dialog keeps out of sight as the window changes shape: its
  // "yes" quits the game.
  const ObjectId pop = find("pop");
  if (pop.valid() && !engine().tweens().anyRunningOn(pop, TweenKind::move) && positionOf("pop").x > 1)
    place("pop", {dialogAway(), positionOf("pop").y, positionOf("pop").z});
  // The back key belongs to the grown-ups' gate while it is up.
  if (check && engine().backReleased() && !GrownUpsGate::current(engine())) {
    check = false;
    move("pop", {.x = 0, .y = 0, .time = 1.5f, .delay = 0, .ease = Ease::easeOutElastic});
    setMenuButtons(false);
  }
  if (isOk) {
    activate(LoadingBg);
    Object* bar = obj(FillingBar);
    if (bar && bar->sprite && bar->sprite->size.x < kFullWidth) {
      bar->sprite->size.x += kFillRate * engine().dt();
    } else {
      // A missing bar counts as full, so Play always leads on to scene 1.
      if (MobAdsNetwork* ads = MobAdsNetwork::instance(engine())) ads->ShowInterstitial();
      loadScene(1);
    }
  }
}

void mainmenu::play() {
  isOk = true;
  activate(NativeAd);
  sound("click");
  disableButton("play");
  disableButton("PrivacyPolicies");
  disableButton("rate");
  check = false;
}

void mainmenu::rate() {
  sound("click");
  GrownUpsGate::ask(engine(), [&e = engine()] { e.openUrl(storePageUrl()); });
}

void mainmenu::no() {
  check = true;
  sound("click");
  move("pop", {.x = dialogAway(), .y = 0, .time = 1.5f, .delay = 0, .ease = Ease::easeOutElastic});
  enableButton("play");
  enableButton("rate");
  enableButton("PrivacyPolicies");
}

void mainmenu::SoundToggle() {
  Engine& e = engine();
  e.setMuted(!e.muted());
  e.settings().setInt(kSoundSetting, e.muted() ? 0 : 1);
  showSoundSwitch();
  sound("click");
}

void mainmenu::showSoundSwitch() {
  if (Object* o = obj(kSoundButton); o && o->sprite)
    o->sprite->picture = engine().muted() ? "sound_off.svg" : "sound_on.svg";
}

void mainmenu::yes() {
  sound("click");
  engine().quit();
}

void mainmenu::PrivacyPolicy() {
  activate(Policy);
  activate(CloseBtns);
  check = false;
  setMenuButtons(false);
}

void mainmenu::CloseBtn() {
  deactivate(Policy);
  deactivate(CloseBtns);
  setMenuButtons(true);
  check = true;
}

void mainmenu::setMenuButtons(bool on) {
  for (const char* b : {"play", "rate", "PrivacyPolicies"}) engine().setButtonEnabled(find(b), on);
}

}  // namespace bah
