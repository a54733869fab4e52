#pragma once
// Simulated ads SDK: what the desktop game and headless runs use in place of
// a real one. It shows test ads the way a real SDK behaves on a phone (a
// banner strip at the top, full-screen ads with a close button from the first
// frame, a rewarded ad with a countdown), with switches for the network, load
// latency and load failures. Every outcome is raised from update(), on the
// main loop, never inside the call that asked for it.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "adsdk/ads_sdk.hpp"
#include "engine/services.hpp"
#include "engine/texts.hpp"

namespace bah {

struct AdsSimSettings {
  Reachability network = Reachability::localNetwork;
  double offlineUntil = 0;  // real seconds since the start; the network reads none before
  double latency = 0.5;     // real seconds from initialise or load to its outcome
  enum class Fail { never, always, everyNth } fail = Fail::never;
  int failEvery = 0;  // n of everyNth: loads n, 2n, … fail
  std::string failMessage = "No fill (simulated)";
  double rewardSeconds = 5;  // a rewarded ad grants its reward after this long on screen
  // The close button's least side in world units, so it takes a fingertip at
  // any screen shape; 0 leaves it to its pixel size alone.
  float closeWorldSide = 1;
  // The table the test ads' words come from (the engine's loader holds the
  // game's); none: they show their names.
  const Texts* words = nullptr;

  static constexpr double kForever = std::numeric_limits<double>::infinity();
};

class AdsSim final : public AdsSdk {
 public:
  explicit AdsSim(AdsSimSettings s = {});
  ~AdsSim() override;

  // May be changed while running (tests switch the network).
  AdsSimSettings& settings() { return settings_; }
  Reachability network() const;
  std::optional<Reachability> simulatedNetwork() const override { return network(); }
  double time() const { return time_; }
  bool initialized() const { return initialized_; }
  int loadsSent() const { return loadsSent_; }  // loads that reached the network

  void update(double realDt) override;
  bool blocksGame() const override;
  void tap(Vec2 screen) override;

  void initialize(std::function<void()> done) override;
  void setIosAppPauseOnBackground(bool) override {}
  void setChartboostDataUseConsent(ChartboostConsent) override {}
  void setAppLovinUserConsent(bool) override {}
  void setFourthNetworkConsent(bool) override {}
  void setAdColonyConsentRequired(bool) override {}
  void setAdColonyConsentText(const std::string&) override {}

  std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) override;
  std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unit) override;

  // Also remembers the size, so a tap hits the close button where it was drawn.
  AdsOnScreen onScreen(const Viewport& screen) const override;
  void draw(const Viewport& screen, ScreenShapes& out) const override;

 private:
  struct Banner;
  struct Interstitial;
  struct Rewarded;
  struct FullScreenAd;

  // A load's outcome as decided when it was asked: ok, or the failure message.
  struct Outcome {
    bool ok;
    std::string message;
    double due;
  };
  Outcome decideLoad();
  void later(double due, std::function<void()> deliver);
  void showFullScreen(std::shared_ptr<FullScreenAd> ad, AdsOnScreen::FullScreen kind);
  ScreenRect closeRect(const Viewport& screen) const;

  struct Pending {
    double due;
    long order;
    std::function<void()> deliver;
  };
  struct InitCall {
    std::function<void()> done;
    double due = -1;  // set once the network is reachable
  };

  AdsSimSettings settings_;
  double time_ = 0;
  long order_ = 0;
  bool initialized_ = false;
  int loadsSent_ = 0;
  std::vector<Pending> pending_;
  std::vector<InitCall> inits_;
  std::vector<std::weak_ptr<Banner>> banners_;

  // The full-screen ad on screen, if any.
  std::shared_ptr<FullScreenAd> full_;
  AdsOnScreen::FullScreen fullKind_ = AdsOnScreen::FullScreen::none;
  double countdown_ = 0;
  bool granted_ = false;
  mutable Viewport screen_;  // as last laid out: where a tap on the close button lands
};

}  // namespace bah
