#include "shell/mainmenu.hpp"

#include <algorithm>
#include <cmath>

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
  showSoundSwitch(engine());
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
  const float y = safeControls(engine().settings()) ? kRateClearY : kRateY;
  move("rate", {.x = -0.2294f, .y = y, .time = 1, .ease = Ease::easeOutBounce, .then = "step3"});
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
  if (engine().backReleased() && !GrownUpsGate::current(engine())) {
    if (check) {
      check = false;
      dialogUp = true;
      move("pop", {.x = 0, .y = 0, .time = 1.5f, .delay = 0, .ease = Ease::easeOutElastic});
      setMenuButtons(false);
    } else if (dialogUp && safeControls(engine().settings())) {
      run("no");  // back again closes the dialog, as back does everywhere else
    }
  }
  if (isOk) {
    activate(LoadingBg);
    Object* bar = obj(FillingBar);
    if (bar && bar->sprite && bar->sprite->size.x < kFullWidth) {
      bar->sprite->size.x += kFillRate * engine().dt();
    } else {
      // A missing bar counts as full, so Play always leads on to the building.
      if (MobAdsNetwork* ads = MobAdsNetwork::instance(engine())) ads->ShowInterstitial();
      loadScene(Engine::kFirstBuildingIndex);
    }
  }
  coverPanels();
}

void mainmenu::coverPanels() {
  const bool safe = safeControls(engine().settings());
  const Object* policy = obj(Policy);
  cover(LoadingBg, loadingCover, safe && isOk);
  cover(Policy, policyCover, safe && policy && engine().world().activeInHierarchy(find(Policy)));
  cover("pop", dialogCover, safe && dialogUp);
}

void mainmenu::cover(const std::string& panel, Cover& c, bool up) {
  const ObjectId id = find(panel);
  Object* o = engine().get(id);
  if (!o) return;
  if (!up) {
    if (c.spanning) o->hitArea = c.own;
    c.spanning = false;
    return;
  }
  if (!c.spanning) c.own = o->hitArea;
  c.spanning = true;
  // The visible screen, with a margin, in the panel's own space.
  const WorldRect v = engine().visibleWorld();
  const Transform2D t = engine().world().worldTransform(id);
  const Vec3 a = t.inverse({v.x0 - 1, v.y0 - 1, 0}), b = t.inverse({v.x1 + 1, v.y1 + 1, 0});
  HitArea h;
  h.size = {std::abs(b.x - a.x), std::abs(b.y - a.y)};
  h.offset = {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
  o->hitArea = h;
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
  dialogUp = false;
  sound("click");
  move("pop", {.x = dialogAway(), .y = 0, .time = 1.5f, .delay = 0, .ease = Ease::easeOutElastic});
  enableButton("play");
  enableButton("rate");
  enableButton("PrivacyPolicies");
}

void mainmenu::SoundToggle() {
  toggleSound(engine());
  sound("click");
}

void mainmenu::toggleSound(Engine& e) {
  e.setMuted(!e.muted());
  e.settings().setInt(kSoundSetting, e.muted() ? 0 : 1);
  showSoundSwitch(e);
}

void mainmenu::showSoundSwitch(Engine& e) {
  if (Object* o = e.get(e.find(kSoundButton)); o && o->sprite)
    o->sprite->picture = e.muted() ? "sound_off.svg" : "sound_on.svg";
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
