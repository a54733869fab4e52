#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.hpp"
#include "engine/services.hpp"
#include "engine/view.hpp"

namespace bah {

// Handlers an ad raises one of its events to. Each handler is kept under its
// owner, so an owner detaches exactly what it attached.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  void subscribe(const void* owner, Handler h) { handlers_.push_back({owner, std::move(h)}); }
  void unsubscribe(const void* owner) {
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
  }
  std::size_t size() const { return handlers_.size(); }
  // A handler may detach handlers or let go of the ad that raised it: the
  // list is copied first and nothing of this event is touched after a call.
  void raise(Args... args) const {
    const std::vector<Entry> now = handlers_;
    for (const Entry& e : now) e.handler(args...);
  }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

// What every load sends along: keywords and extras (e.g. "npa" = "1" asks
// for non-personalised ads).
struct AdRequest {
  std::vector<std::string> keywords;
  std::map<std::string, std::string> extras;
  class Builder;
};

class AdRequest::Builder {
 public:
  Builder& addKeyword(std::string k) {
    r_.keywords.push_back(std::move(k));
    return *this;
  }
  Builder& addExtra(std::string key, std::string value) {
    r_.extras[std::move(key)] = std::move(value);
    return *this;
  }
  AdRequest build() const { return r_; }

 private:
  AdRequest r_;
};

enum class AdSize { banner, smartBanner };  // smart: full width, height by screen height
enum class AdPosition { top, bottom };
enum class ChartboostConsent { behavioral, nonBehavioral };

struct Reward {
  std::string type;
  double amount = 0;
};

// A banner strip. Once it has loaded it is visible until it is hidden.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void destroy() = 0;  // raises nothing afterwards

  AdEvent<> loaded;
  AdEvent<const std::string&> failedToLoad;  // the SDK's message
  AdEvent<> opening, closed, leftApplication;
};

// A full-screen ad shown at a pause in play; one show per load.
class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;  // raises nothing afterwards

  AdEvent<> loaded;
  AdEvent<const std::string&> failedToLoad;
  AdEvent<> opening, closed, leftApplication;
};

// A full-screen ad that grants a reward once watched; one show per load.
class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  AdEvent<> loaded;
  AdEvent<const std::string&> failedToLoad;
  AdEvent<> opening;
  AdEvent<const std::string&> failedToShow;
  AdEvent<const Reward&> earnedReward;
  AdEvent<> closed;
};

// What the game's renderer must draw for the SDK this frame. A real SDK draws
// its own views and reports nothing here.
struct AdsOnScreen {
  enum class FullScreen { none, interstitial, rewarded };
  bool banner = false;
  ScreenRect bannerRect;
  FullScreen fullScreen = FullScreen::none;
  ScreenRect closeRect;        // the way out, tappable from the first frame
  double rewardCountdown = 0;  // seconds until the reward is granted; 0 once granted
  bool rewardGranted = false;
};

// The mobile ads SDK as the game sees it. Events are raised on the main loop
// from update(), never inside a call; a full-screen ad is an overlay that
// blocks the game while it is up. The game holds the ad objects it creates;
// the SDK must outlive them.
class AdsSdk : public Overlay {
 public:
  // `done` is called once, from update(), when initialisation is complete.
  virtual void initialize(std::function<void()> done) = 0;
  virtual void setIosAppPauseOnBackground(bool pause) = 0;

  // Consent of the mediation partners, given before initialisation.
  virtual void setChartboostDataUseConsent(ChartboostConsent c) = 0;
  virtual void setAppLovinUserConsent(bool consent) = 0;
  virtual void setFourthNetworkConsent(bool consent) = 0;
  virtual void setAdColonyConsentRequired(bool required) = 0;
  virtual void setAdColonyConsentText(const std::string& text) = 0;

  virtual std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) = 0;
  virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unit) = 0;

  // Laid out on `screen`, clear of its safe insets. What the renderer draws
  // for the SDK comes through Overlay::draw; a real SDK draws its own views.
  virtual AdsOnScreen onScreen(const Viewport& /*screen*/) const { return {}; }
  // A simulated SDK simulates the device's network too, so the game and the
  // ads see the same one; a real SDK leaves that to the device.
  virtual std::optional<Reachability> simulatedNetwork() const { return std::nullopt; }
};

}  // namespace bah
