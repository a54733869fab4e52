#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "adsdk/ads_sdk.hpp"
#include "engine/engine.hpp"
#include "engine/registry.hpp"

namespace bah {

// The banner visibility the game wants, kept even while no banner exists.
enum class BannerStatus { Show = 0, Hide = 1 };

// The one component that deals with advertising. The first copy (on the main
// menu's object) becomes the shared instance and survives every scene load;
// a later copy destroys its object at once. Callers go through instance().
class MobAdsNetwork final : public Component {
  BAH_COMPONENT(MobAdsNetwork)

 public:
  // Null until the first copy is set up, and in runs without one.
  static MobAdsNetwork* instance(Engine& e);

  void configure(Fields& f) override;
  void awake() override;
  void start() override;
  void onDestroy() override;
  std::span<const StepEntry> steps() const override;

  void InitializeAds();
  void showBanner();
  void HideBanner();
  void loadBanner();
  void ShowInterstitial();
  void LoadInterstitial(std::int32_t id);
  void LoadInterstitial();  // the next ad unit of the rotation
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void CreateAndLoadRewardedAd();
  void RemoveRewardedEvents();
  void RateUs();
  AdRequest CreateAdRequest();

  // Banner events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleAdOpened();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();
  // Rewarded-ad events.
  void HandleRewardedAdLoaded();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdOpening();
  void HandleRewardedAdFailedToShow(const std::string& message);
  void OnSuccess(const Reward& reward);
  void HandleRewardedAdClosed();

  // Given with the scene; these are their values on creation. The two units
  // are the ads service's published test units.
  BannerStatus statusOfBanner = BannerStatus::Show;
  std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
  std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
  std::string PackageName;
  std::vector<std::string> InterstitialIds;
  std::int32_t interstitialCounter = -1;  // index of the interstitial the rotation requested last
  bool initialized = false;               // the SDK reported its initialisation complete
  bool initializedCalled = false;         // a retry is waiting
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;
  std::function<void()> successAction;
  std::function<void()> failAction;

  // The SDK objects this component owns.
  std::shared_ptr<BannerView> bannerView;
  std::shared_ptr<InterstitialAd> interstitial;
  std::shared_ptr<RewardedAd> rewardedAd;

 private:
  void InitializeWithTimeDelay();
  void SuccessCalled();
  void onInitialized();
  bool online();
  void detachInterstitial();
  template <class... A>
  void attach(AdEvent<A...>& event, void (MobAdsNetwork::*handler)(A...));
  // Builds the trace fields only when tracing is on.
  template <class Make>
  void traceAds(Make&& fields);
};

// Forwards controls of a scene to the shared ads manager.
class AdsCallingDemo final : public Component {
  BAH_COMPONENT(AdsCallingDemo)

 public:
  std::span<const StepEntry> steps() const override;
  void Initialization();
  void ShowIntersititial();
  void ShowBanner();
  void HideBanner();
};

}  // namespace bah
