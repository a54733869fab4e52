/*
 * Runs the game's banner, interstitial and rewarded ads through the engine's AdsSdk service, from
 * a single manager that survives scene loads. Control starts at InitializeAds, which retries while
 * offline, hands the player's consent to the SDK and waits for its callback; that callback starts
 * the loads the scene asked for. SDK events come back through attach, which looks the manager up
 * anew for each event, so one raised after the manager is gone does nothing. Interstitials rotate
 * over a list of ad units, while a rewarded ad reports through two stored callbacks.
 * AdsCallingDemo only forwards its steps to the running manager.
 */
#include "ads/mob_ads_network.hpp"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/fields.hpp"
#include "engine/trace.hpp"
#include "engine/url.hpp"
#include "interaction/grown_ups_gate.hpp"

namespace bah {

namespace {

using Json = nlohmann::ordered_json;

// The run's single instance lives with the engine, so every run starts without one.
struct AdsShared final : SharedBase {
  // Not an owner: awake sets it and onDestroy clears it, so it is null before the first manager
  // wakes and after that manager is destroyed.
  MobAdsNetwork* instance = nullptr;
  static AdsShared* create() { return new AdsShared; }
};

Json requestJson(const AdRequest& r) { return Json{{"keywords", r.keywords}, {"extras", r.extras}}; }

}  // namespace

// May return null, so callers test the result before using it.
MobAdsNetwork* MobAdsNetwork::instance(Engine& e) { return e.shared<AdsShared>().instance; }

// Takes a function rather than finished JSON, so the fields are built only while tracing is on.
// Callers trace before the SDK call, which puts any event raised inside that call after it in the
// trace.
template <class Make>
void MobAdsNetwork::traceAds(Make&& fields) {
  if (engine().trace().enabled()) engine().trace().event("ads", fields());
}

// Handlers reach the manager through the instance: an ad replaced without
// being destroyed may still raise events after its manager is gone.
template <class... A>
void MobAdsNetwork::attach(AdEvent<A...>& event, void (MobAdsNetwork::*handler)(A...)) {
  // Here this serves as the key that the unsubscribe calls pass later. The lambda itself captures
  // only the engine and the handler, so it never touches a destroyed manager.
  event.subscribe(this, [&e = engine(), handler](A... a) {
    if (MobAdsNetwork* m = instance(e)) (m->*handler)(a...);
  });
}

void MobAdsNetwork::configure(Fields& f) {
  if (const nlohmann::json* v = f.raw("statusOfBanner")) {
    // The number and the name are both accepted. JSON values of different types compare unequal,
    // so the string "0" matches neither case and is reported as a failure.
    if (*v == 0 || *v == "Show") statusOfBanner = BannerStatus::Show;
    else if (*v == 1 || *v == "Hide") statusOfBanner = BannerStatus::Hide;
    else f.fail("statusOfBanner", R"(expected 0 or "Show", 1 or "Hide")");
  }
  f.text("BannerID", BannerID);
  f.text("RewardedVideoId", RewardedVideoId);
  f.text("PackageName", PackageName);
  f.texts("InterstitialIds", InterstitialIds);
  // The local starts from the member's value, so the counter keeps it if the call writes nothing.
  // No range is enforced here; LoadInterstitial() copes with a counter outside the list.
  int counter = interstitialCounter;
  f.integer("interstitialCounter", counter);
  interstitialCounter = counter;
  // These flags are live state as well as settings. A scene that gives initialized as true makes
  // InitializeAds return at once and lets showBanner through.
  f.flag("initialized", initialized);
  f.flag("initializedCalled", initializedCalled);
  f.flag("bannerUsed", bannerUsed);
  f.flag("intersitialUsed", intersitialUsed);
  f.flag("rewardedAdUsed", rewardedAdUsed);
}

std::span<const StepEntry> MobAdsNetwork::steps() const {
  // Static, because the returned span only points at the table and must stay valid after the call.
  static constexpr std::array kSteps{
      BAH_STEP(MobAdsNetwork, InitializeAds),
      BAH_STEP(MobAdsNetwork, showBanner),
      BAH_STEP(MobAdsNetwork, HideBanner),
      BAH_STEP(MobAdsNetwork, loadBanner),
      BAH_STEP(MobAdsNetwork, ShowInterstitial),
      BAH_STEP(MobAdsNetwork, LoadInterstitial),
      BAH_STEP(MobAdsNetwork, CreateAndLoadRewardedAd),
      BAH_STEP(MobAdsNetwork, RemoveRewardedEvents),
      BAH_STEP(MobAdsNetwork, RateUs),
  };
  return kSteps;
}

void MobAdsNetwork::awake() {
  AdsShared& shared = engine().shared<AdsShared>();
  if (shared.instance) {
    // The menu is loaded again on every trip home; the first manager carries on.
    engine().destroyNow(self());  // this component is gone after the call
    return;
  }
  // Only the first manager gets this far. It has to outlive its scene because the SDK callbacks
  // and the other scenes' controls reach it through the shared instance.
  engine().keepAcrossLoads(self());
  shared.instance = this;
}

void MobAdsNetwork::onDestroy() {
  AdsShared& shared = engine().shared<AdsShared>();
  // A duplicate turned away in awake was never the instance. Without this test its destruction
  // would clear the pointer to the manager still running.
  if (shared.instance != this) return;
  // Cleared before unsubscribing, so from here on an event or a late initialisation callback finds
  // null and is dropped.
  shared.instance = nullptr;
  if (bannerView) {
    // These four events carry no arguments and so share a type that fits one list; failedToLoad
    // carries a message and needs its own line.
    for (auto* ev : {&bannerView->loaded, &bannerView->opening, &bannerView->closed, &bannerView->leftApplication})
      ev->unsubscribe(this);
    bannerView->failedToLoad.unsubscribe(this);
  }
  detachInterstitial();
  RemoveRewardedEvents();
}

void MobAdsNetwork::start() {
  // Only checks and logs the package name. Ads do not start from here: that takes a call to
  // InitializeAds.
  const MobAdsNetwork* shared = instance(engine());
  if (shared && shared->initialized) return;
  if (PackageName.empty()) {
    engine().log().error("Enter a valid package name in inspector view!");
    return;
  }
  engine().log().info("Package Name IS :" + PackageName);
}

bool MobAdsNetwork::online() {
  const Reachability r = engine().reachability();
  // Any other reachability value counts as offline.
  return r == Reachability::carrier || r == Reachability::localNetwork;
}

// ---------------------------------------------------------------- initialisation

void MobAdsNetwork::InitializeAds() {
  if (initialized) return;
  if (!online()) {
    InitializeWithTimeDelay();
    return;
  }
  // With no ad service nothing is scheduled and initialized stays false, so ShowInterstitial and
  // ShowRewardedAd will not start loads either.
  AdsSdk* sdk = engine().service<AdsSdk>();
  if (!sdk) return;
  // Only a stored 1 is consent; no answer yet is no consent.
  const bool consent = engine().settings().getInt("ConsentSet") == 1;
  // One answer feeds all the calls below: a stored 1 gives "1" and behavioral, while a stored 0 or
  // no entry gives "0" and nonBehavioral. They come before initialize, so the SDK has the consent
  // settings when it starts up.
  const char* text = consent ? "1" : "0";
  const ChartboostConsent chartboost = consent ? ChartboostConsent::behavioral : ChartboostConsent::nonBehavioral;
  traceAds([&] { return Json{{"call", "SetChartboostDataUseConsent"}, {"behavioral", consent}}; });
  sdk->setChartboostDataUseConsent(chartboost);
  traceAds([&] { return Json{{"call", "SetAppLovinUserConsent"}, {"consent", consent}}; });
  sdk->setAppLovinUserConsent(consent);
  traceAds([&] { return Json{{"call", "SetFourthNetworkConsent"}, {"consent", consent}}; });
  sdk->setFourthNetworkConsent(consent);
  traceAds([&] { return Json{{"call", "SetAdColonyConsentRequired"}, {"required", consent}}; });
  sdk->setAdColonyConsentRequired(consent);
  traceAds([&] { return Json{{"call", "SetAdColonyConsentText"}, {"text", text}}; });
  sdk->setAdColonyConsentText(text);
  traceAds([&] { return Json{{"call", "Initialize"}}; });
  // Captures the engine and not this, since the manager may be destroyed before the SDK answers.
  // Only this callback leads to onInitialized.
  sdk->initialize([&e = engine()] {
    if (MobAdsNetwork* m = instance(e)) m->onInitialized();
  });
  traceAds([&] { return Json{{"call", "SetiOSAppPauseOnBackground"}, {"pause", true}}; });
  sdk->setIosAppPauseOnBackground(true);
}

void MobAdsNetwork::InitializeWithTimeDelay() {
  if (initializedCalled) return;  // one retry waits at a time
  initializedCalled = true;
  engine().routine(*this, Engine::Wait::realSeconds, 5, [this] {
    // Cleared before the new attempt. If the device is still offline, InitializeAds comes back to
    // InitializeWithTimeDelay, which would return at once with the flag still set, and the retries
    // would stop after one.
    initializedCalled = false;
    InitializeAds();
  });
}

void MobAdsNetwork::onInitialized() {
  traceAds([&] { return Json{{"call", "InitializationComplete"}}; });
  // Set before the loads, because a banner that reports loaded during its load call reaches
  // showBanner, which does nothing until this is true.
  initialized = true;
  if (intersitialUsed) LoadInterstitial(0);
  if (bannerUsed) loadBanner();
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  // Matches the unit 0 requested above, so the next rotation moves on to unit 1.
  interstitialCounter = 0;
}

AdRequest MobAdsNetwork::CreateAdRequest() {
  AdRequest::Builder b;
  b.addKeyword("game");
  // Read afresh for each request, so a changed answer applies from the next load without
  // initialising again. A missing entry counts as 0 and gets the extra, just like a refusal.
  if (engine().settings().getInt("ConsentSet").value_or(0) != 1) b.addExtra("npa", "1");
  return b.build();
}

// ---------------------------------------------------------------- banner

void MobAdsNetwork::loadBanner() {
  AdsSdk* sdk = engine().service<AdsSdk>();
  if (!sdk) return;
  // The old view is destroyed before it is replaced, so that two banners are not left on screen.
  if (bannerView) {
    traceAds([&] { return Json{{"call", "DestroyBanner"}}; });
    bannerView->destroy();
  }
  traceAds([&] { return Json{{"call", "CreateBanner"}, {"unit", BannerID}, {"size", "smart"}, {"position", "top"}}; });
  bannerView = sdk->createBanner(BannerID, AdSize::smartBanner, AdPosition::top);
  // Handlers are attached before load, so an event raised during that call is not missed.
  attach(bannerView->loaded, &MobAdsNetwork::HandleAdLoaded);
  attach(bannerView->failedToLoad, &MobAdsNetwork::HandleAdFailedToLoad);
  attach(bannerView->opening, &MobAdsNetwork::HandleAdOpened);
  attach(bannerView->closed, &MobAdsNetwork::HandleAdClosed);
  attach(bannerView->leftApplication, &MobAdsNetwork::HandleAdLeftApplication);
  const AdRequest r = CreateAdRequest();
  traceAds([&] { return Json{{"call", "LoadBanner"}, {"unit", BannerID}, {"request", requestJson(r)}}; });
  bannerView->load(r);
}

void MobAdsNetwork::showBanner() {
  if (!initialized) return;
  if (bannerView) {
    // Tests the status from before this call, which is why it is set to Show only at the end. A
    // banner that is already showing gets no second show call.
    if (statusOfBanner == BannerStatus::Hide) {
      traceAds([&] { return Json{{"call", "ShowBanner"}}; });
      bannerView->show();
    }
  } else {
    loadBanner();
  }
  statusOfBanner = BannerStatus::Show;
}

void MobAdsNetwork::HideBanner() {
  // Recorded even before initialisation or without a view, so that HandleAdLoaded can hide a
  // banner that arrives later.
  statusOfBanner = BannerStatus::Hide;
  if (initialized && bannerView) {
    traceAds([&] { return Json{{"call", "HideBanner"}}; });
    bannerView->hide();
  }
}

void MobAdsNetwork::HandleAdLoaded() {
  traceAds([&] { return Json{{"call", "HandleAdLoaded"}}; });
  engine().log().info("HandleAdLoaded event received");
  // Applies the last recorded wish to the new banner. With Hide it calls the SDK's hide; with
  // Show, showBanner finds nothing hidden and makes no SDK call.
  if (statusOfBanner == BannerStatus::Hide) HideBanner();
  else showBanner();
}

// Starts no new request. The view is kept, so showBanner still finds one, and a fresh request
// comes from loadBanner.
void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
  traceAds([&] { return Json{{"call", "HandleAdFailedToLoad"}, {"message", message}}; });
  engine().log().info("HandleFailedToReceiveAd event received with message: " + message);
}

// This handler and the next two only trace and log; they change no state.
void MobAdsNetwork::HandleAdOpened() {
  traceAds([&] { return Json{{"call", "HandleAdOpened"}}; });
  engine().log().info("HandleAdOpened event received");
}

void MobAdsNetwork::HandleAdClosed() {
  traceAds([&] { return Json{{"call", "HandleAdClosed"}}; });
  engine().log().info("HandleAdClosed event received");
}

void MobAdsNetwork::HandleAdLeftApplication() {
  traceAds([&] { return Json{{"call", "HandleAdLeftApplication"}}; });
  engine().log().info("HandleAdLeftApplication event received");
}

// ---------------------------------------------------------------- interstitial

void MobAdsNetwork::LoadInterstitial(std::int32_t id) {
  // Without ad units there is nothing to rotate over: request nothing.
  if (InterstitialIds.empty()) return;
  // LoadInterstitial() brings the index into range and calls back here, so with a list that is not
  // empty this detour happens at most once.
  if (id < 0 || static_cast<std::size_t>(id) >= InterstitialIds.size()) {
    LoadInterstitial();
    return;
  }
  AdsSdk* sdk = engine().service<AdsSdk>();
  if (!sdk) return;
  if (interstitial) {
    traceAds([&] { return Json{{"call", "DestroyInterstitial"}}; });
    interstitial->destroy();
  }
  const std::string& unit = InterstitialIds[static_cast<std::size_t>(id)];
  traceAds([&] { return Json{{"call", "CreateInterstitial"}, {"unit", unit}, {"index", id}}; });
  interstitial = sdk->createInterstitial(unit);
  attach(interstitial->loaded, &MobAdsNetwork::HandleInterstitialLoaded);
  attach(interstitial->failedToLoad, &MobAdsNetwork::HandleInterstitialFailedToLoad);
  attach(interstitial->opening, &MobAdsNetwork::HandleInterstitialOpened);
  attach(interstitial->closed, &MobAdsNetwork::HandleInterstitialClosed);
  attach(interstitial->leftApplication, &MobAdsNetwork::HandleInterstitialLeftApplication);
  const AdRequest r = CreateAdRequest();
  traceAds([&] { return Json{{"call", "LoadInterstitial"}, {"unit", unit}, {"request", requestJson(r)}}; });
  interstitial->load(r);
}

void MobAdsNetwork::LoadInterstitial() {
  if (InterstitialIds.empty()) return;
  // Wide enough that a counter given with the scene cannot overflow; anything
  // out of range starts the rotation again at 0.
  const std::int64_t next = static_cast<std::int64_t>(interstitialCounter) + 1;
  // With three units, counter 0 gives 1, 1 gives 2, and 2 gives 3, which is out of range and
  // becomes 0. A counter of 2147483647 gives 2147483648 in 64 bits and also becomes 0, as does -5.
  if (next >= 0 && next < static_cast<std::int64_t>(InterstitialIds.size())) {
    interstitialCounter = static_cast<std::int32_t>(next);
  } else {
    interstitialCounter = 0;
  }
  LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::ShowInterstitial() {
  if (interstitial && interstitial->isLoaded()) {
    traceAds([&] { return Json{{"call", "ShowInterstitial"}}; });
    interstitial->show();
    return;
  }
  // Nothing is shown on this call. It requests the next unit in the rotation, so a later call may
  // find an ad ready; offline or before initialisation it does nothing.
  if (online() && initialized) LoadInterstitial();
}

void MobAdsNetwork::detachInterstitial() {
  // Only stops the events. The object is kept, so ShowInterstitial can still ask it isLoaded, and
  // LoadInterstitial destroys it when replacing it.
  if (!interstitial) return;
  for (auto* ev :
       {&interstitial->loaded, &interstitial->opening, &interstitial->closed, &interstitial->leftApplication})
    ev->unsubscribe(this);
  interstitial->failedToLoad.unsubscribe(this);
}

void MobAdsNetwork::HandleInterstitialLoaded() {
  traceAds([&] { return Json{{"call", "HandleInterstitialLoaded"}}; });
  engine().log().info("HandleInterstitialLoaded event received");
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
  traceAds([&] { return Json{{"call", "HandleInterstitialFailedToLoad"}, {"message", message}}; });
  engine().log().info("HandleInterstitialFailedToLoad event received with message: " + message);
  // No reload here: the next ShowInterstitial that finds no loaded ad moves on to the next unit.
  detachInterstitial();
}

void MobAdsNetwork::HandleInterstitialOpened() {
  traceAds([&] { return Json{{"call", "HandleInterstitialOpened"}}; });
  engine().log().info("HandleInterstitialOpened event received");
}

void MobAdsNetwork::HandleInterstitialClosed() {
  traceAds([&] { return Json{{"call", "HandleInterstitialClosed"}}; });
  engine().log().info("HandleInterstitialClosed event received");
  // Has to come before the load, which replaces interstitial: afterwards it would strip the
  // handlers from the new ad instead of the closed one.
  detachInterstitial();
  LoadInterstitial();
}

void MobAdsNetwork::HandleInterstitialLeftApplication() {
  traceAds([&] { return Json{{"call", "HandleInterstitialLeftApplication"}}; });
  engine().log().info("HandleInterstitialLeftApplication event received");
}

// ---------------------------------------------------------------- rewarded ad

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  AdsSdk* sdk = engine().service<AdsSdk>();
  if (!sdk) return;
  traceAds([&] { return Json{{"call", "CreateRewardedAd"}, {"unit", RewardedVideoId}}; });
  // The previous ad is replaced without a destroy call. The closed and failedToShow handlers
  // therefore call RemoveRewardedEvents first, while rewardedAd still points at the old one.
  rewardedAd = sdk->createRewardedAd(RewardedVideoId);
  attach(rewardedAd->loaded, &MobAdsNetwork::HandleRewardedAdLoaded);
  attach(rewardedAd->failedToLoad, &MobAdsNetwork::HandleRewardedAdFailedToLoad);
  attach(rewardedAd->opening, &MobAdsNetwork::HandleRewardedAdOpening);
  attach(rewardedAd->failedToShow, &MobAdsNetwork::HandleRewardedAdFailedToShow);
  attach(rewardedAd->earnedReward, &MobAdsNetwork::OnSuccess);
  attach(rewardedAd->closed, &MobAdsNetwork::HandleRewardedAdClosed);
  const AdRequest r = CreateAdRequest();
  traceAds([&] { return Json{{"call", "LoadRewardedAd"}, {"unit", RewardedVideoId}, {"request", requestJson(r)}}; });
  rewardedAd->load(r);
}

void MobAdsNetwork::RemoveRewardedEvents() {
  // Leaves rewardedAd in place, so a later ShowRewardedAd still sees that an ad existed and can
  // ask whether it is loaded.
  if (!rewardedAd) return;
  for (auto* ev : {&rewardedAd->loaded, &rewardedAd->opening, &rewardedAd->closed}) ev->unsubscribe(this);
  rewardedAd->failedToLoad.unsubscribe(this);
  rewardedAd->failedToShow.unsubscribe(this);
  rewardedAd->earnedReward.unsubscribe(this);
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  // Replaces the callbacks of any earlier offer, and does so before show, so an event raised
  // during that call finds the new ones. Either may be empty.
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd && rewardedAd->isLoaded()) {
    traceAds([&] { return Json{{"call", "ShowRewardedAd"}}; });
    rewardedAd->show();
    return;
  }
  // Read before CreateAndLoadRewardedAd, which sets rewardedAd and would make the answer true even
  // for a first request.
  const bool existed = rewardedAd != nullptr;
  // The new ad is for a later offer. This one is answered with fail in the same call, without
  // waiting for the load.
  if (online() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
  // A copy: the callback may make a new offer, which replaces failAction.
  if (auto fail = failAction) fail();
  if (existed) engine().log().info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::HandleRewardedAdLoaded() {
  traceAds([&] { return Json{{"call", "HandleRewardedAdLoaded"}}; });
  engine().log().info("RewardedAdLoaded event received");
}

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
  traceAds([&] { return Json{{"call", "HandleRewardedAdFailedToLoad"}, {"message", message}}; });
  // The failed ad stays in rewardedAd, and no new load starts here; a later ShowRewardedAd
  // requests another when it finds this one not loaded.
  RemoveRewardedEvents();
  engine().log().info("RewardedAdFailedToLoad event received with message: " + message);
}

void MobAdsNetwork::HandleRewardedAdOpening() {
  traceAds([&] { return Json{{"call", "HandleRewardedAdOpening"}}; });
  engine().log().info("RewardedAdOpening event received");
}

void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
  traceAds([&] { return Json{{"call", "HandleRewardedAdFailedToShow"}, {"message", message}}; });
  RemoveRewardedEvents();
  if (auto fail = failAction) fail();
  // Prepares an ad for the next offer, after the caller has heard that this one failed.
  CreateAndLoadRewardedAd();
  engine().log().info("RewardedAdFailedToShow event received with message: " + message);
}

void MobAdsNetwork::OnSuccess(const Reward& reward) {
  // The reward's type and amount go to the trace only; the success callback receives neither.
  traceAds([&] { return Json{{"call", "OnSuccess"}, {"type", reward.type}, {"amount", reward.amount}}; });
  SuccessCalled();
}

void MobAdsNetwork::SuccessCalled() {
  // Never inside the SDK's event: the caller's code runs from the main loop.
  engine().routine(*this, Engine::Wait::endOfFrame, 0, [this] {
    // Read when the routine runs, not when the reward arrives, so it is the action held at the end
    // of the frame. It is copied because the callback may make a new offer and replace
    // successAction while it runs.
    if (auto success = successAction) success();
  });
}

void MobAdsNetwork::HandleRewardedAdClosed() {
  traceAds([&] { return Json{{"call", "HandleRewardedAdClosed"}}; });
  // Neither callback is called on closing: success comes from earnedReward, and failure from
  // failedToShow or an ad that was not ready. The stored success action is left alone, so a reward
  // still waiting for the end of the frame is paid even if the ad closes first.
  RemoveRewardedEvents();
  CreateAndLoadRewardedAd();
  engine().log().info("RewardedAdClosed event received");
}

// ---------------------------------------------------------------- store

void MobAdsNetwork::RateUs() {
  // The address is built now and held by value, so the function handed to the gate needs only the
  // engine, not this manager. The page opens when the gate calls that function.
  GrownUpsGate::ask(engine(),
                    [&e = engine(), url = "market://details?id=" + urlEncode(PackageName)] { e.openUrl(url); });
}

// ---------------------------------------------------------------- forwarding controls

std::span<const StepEntry> AdsCallingDemo::steps() const {
  static constexpr std::array kSteps{
      BAH_STEP(AdsCallingDemo, Initialization),
      BAH_STEP(AdsCallingDemo, ShowIntersititial),
      BAH_STEP(AdsCallingDemo, ShowBanner),
      BAH_STEP(AdsCallingDemo, HideBanner),
  };
  return kSteps;
}

void AdsCallingDemo::Initialization() {
  // The manager is looked up on each press, because it may come from another scene. With none
  // running, this control and the three below do nothing.
  if (MobAdsNetwork* m = MobAdsNetwork::instance(engine())) m->InitializeAds();
}
void AdsCallingDemo::ShowIntersititial() {
  if (MobAdsNetwork* m = MobAdsNetwork::instance(engine())) m->ShowInterstitial();
}
void AdsCallingDemo::ShowBanner() {
  if (MobAdsNetwork* m = MobAdsNetwork::instance(engine())) m->showBanner();
}
void AdsCallingDemo::HideBanner() {
  if (MobAdsNetwork* m = MobAdsNetwork::instance(engine())) m->HideBanner();
}

}  // namespace bah
