#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

std::string describe(const AdRequest& r) {
  std::string s;
  for (auto& k : r.keywords) s.append(" ").append(k);
  for (auto& [k, v] : r.extras) s.append(" ").append(k).append("=").append(v);
  return s;
}

// A scripted SDK: every call becomes one line of text, and the test raises
// the events, either at once or from update() as a real SDK does.
class FakeSdk final : public AdsSdk {
 public:
  struct Banner final : BannerView {
    Banner(FakeSdk& s, std::string u) : sdk(s), unit(std::move(u)) {}
    void load(const AdRequest& r) override { sdk.calls.push_back("banner.load" + describe(r)); }
    void show() override { sdk.calls.push_back("banner.show"); }
    void hide() override { sdk.calls.push_back("banner.hide"); }
    void destroy() override { sdk.calls.push_back("banner.destroy"); }
    FakeSdk& sdk;
    std::string unit;
  };
  struct Interstitial final : InterstitialAd {
    Interstitial(FakeSdk& s, std::string u) : sdk(s), unit(std::move(u)) {}
    void load(const AdRequest& r) override { sdk.calls.push_back("interstitial.load " + unit + describe(r)); }
    bool isLoaded() const override { return ready; }
    void show() override { sdk.calls.push_back("interstitial.show " + unit); }
    void destroy() override { sdk.calls.push_back("interstitial.destroy " + unit); }
    FakeSdk& sdk;
    std::string unit;
    bool ready = false;
  };
  struct Rewarded final : RewardedAd {
    explicit Rewarded(FakeSdk& s) : sdk(s) {}
    void load(const AdRequest&) override { sdk.calls.push_back("rewarded.load"); }
    bool isLoaded() const override { return ready; }
    void show() override { sdk.calls.push_back("rewarded.show"); }
    FakeSdk& sdk;
    bool ready = false;
  };

  void update(double) override {
    auto now = std::move(duringUpdate);
    duringUpdate.clear();
    for (auto& f : now) f();
  }
  bool blocksGame() const override { return false; }
  void tap(Vec2) override {}

  void initialize(std::function<void()> done) override {
    calls.push_back("initialize");
    inits.push_back(std::move(done));
  }
  void setIosAppPauseOnBackground(bool p) override { calls.push_back(std::string("iosPause ") + (p ? "1" : "0")); }
  void setChartboostDataUseConsent(ChartboostConsent c) override {
    calls.push_back(c == ChartboostConsent::behavioral ? "chartboost behavioral" : "chartboost nonBehavioral");
  }
  void setAppLovinUserConsent(bool c) override { calls.push_back(std::string("applovin ") + (c ? "1" : "0")); }
  void setFourthNetworkConsent(bool c) override { calls.push_back(std::string("fourth ") + (c ? "1" : "0")); }
  void setAdColonyConsentRequired(bool c) override {
    calls.push_back(std::string("adcolony.required ") + (c ? "1" : "0"));
  }
  void setAdColonyConsentText(const std::string& t) override { calls.push_back("adcolony.text " + t); }

  std::shared_ptr<BannerView> createBanner(const std::string& unit, AdSize size, AdPosition pos) override {
    calls.push_back(std::string("banner.create") + (size == AdSize::smartBanner ? " smart" : " fixed") +
                    (pos == AdPosition::top ? " top" : " bottom"));
    banners.push_back(std::make_shared<Banner>(*this, unit));
    return banners.back();
  }
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unit) override {
    calls.push_back("interstitial.create " + unit);
    interstitials.push_back(std::make_shared<Interstitial>(*this, unit));
    return interstitials.back();
  }
  std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unit) override {
    calls.push_back("rewarded.create " + unit);
    rewarded.push_back(std::make_shared<Rewarded>(*this));
    return rewarded.back();
  }

  void completeInit() {
    auto all = std::move(inits);
    inits.clear();
    for (auto& d : all) d();
  }
  std::vector<std::string> callsOf(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& c : calls)
      if (c.starts_with(prefix)) out.push_back(c);
    return out;
  }

  std::vector<std::string> calls;
  std::vector<std::function<void()>> inits;
  std::vector<std::function<void()>> duringUpdate;
  std::vector<std::shared_ptr<Banner>> banners;
  std::vector<std::shared_ptr<Interstitial>> interstitials;
  std::vector<std::shared_ptr<Rewarded>> rewarded;
};

// The fixture menu: one object with the manager (package name, units A, B, C)
// and one with the forwarding controls.
struct Game {
  explicit Game(int scene = 0) {
    auto s = std::make_unique<FakeSdk>();
    sdk = s.get();
    plugInAds(h.engine(), std::move(s));
    EXPECT_TRUE(h.engine().loadScene(scene));
    h.frames(1);
  }
  MobAdsNetwork& ads() { return *MobAdsNetwork::instance(h.engine()); }
  void initialise() {
    ads().InitializeAds();
    sdk->completeInit();
  }
  bool logged(std::string_view text) const {
    auto all = h.logTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  test::Harness h{BAH_FIXTURES_DIR "/ads"};
  FakeSdk* sdk = nullptr;
};

TEST(AdsManager, SceneFileSetsTheFieldsAndSceneStartNamesThePackage) {
  Game named(0);
  EXPECT_TRUE(named.logged("Package Name IS :com.example.buildahouse"));
  EXPECT_TRUE(named.h.errors().empty());
  EXPECT_EQ(named.ads().InterstitialIds, (std::vector<std::string>{"unit-A", "unit-B", "unit-C"}));
  EXPECT_EQ(named.ads().interstitialCounter, -1);
  EXPECT_EQ(named.ads().statusOfBanner, BannerStatus::Show);

  // Every other field, under its exact name, and no package name.
  Game unnamed(1);
  EXPECT_EQ(unnamed.h.errors(), std::vector<std::string>{"Enter a valid package name in inspector view!"});
  MobAdsNetwork& m = unnamed.ads();
  EXPECT_EQ(m.statusOfBanner, BannerStatus::Hide);
  EXPECT_EQ(m.BannerID, "banner-X");
  EXPECT_EQ(m.RewardedVideoId, "rewarded-X");
  EXPECT_EQ(m.interstitialCounter, 4);
  EXPECT_FALSE(m.bannerUsed || m.intersitialUsed || m.rewardedAdUsed);
  unnamed.initialise();
  EXPECT_EQ(unnamed.sdk->callsOf("banner"), std::vector<std::string>{}) << "switched off";
  EXPECT_EQ(unnamed.sdk->callsOf("interstitial"), std::vector<std::string>{});
  EXPECT_EQ(unnamed.sdk->callsOf("rewarded"), std::vector<std::string>{});
}

// Only a stored 1 is consent; an absent setting is treated as no consent,
// both when initialising and in every request.
TEST(AdsManager, ConsentReachesEveryPartnerInOrderAndEveryRequest) {
  struct Case {
    const char* name;
    std::optional<int> stored;
    bool consent;
  };
  const Case cases[] = {
      {"absent", std::nullopt, false},
      {"stored 1", 1, true},
      {"stored 0", 0, false},
      {"stored 2", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    if (c.stored) g.h.engine().settings().setInt("ConsentSet", *c.stored);
    g.ads().InitializeAds();
    const std::string b = c.consent ? "1" : "0";
    EXPECT_EQ(g.sdk->calls, (std::vector<std::string>{
                                c.consent ? "chartboost behavioral" : "chartboost nonBehavioral",
                                "applovin " + b,
                                "fourth " + b,
                                "adcolony.required " + b,
                                "adcolony.text " + b,
                                "initialize",
                                "iosPause 1",
                            }));
    g.sdk->completeInit();
    const std::string extras = c.consent ? "" : " npa=1";
    EXPECT_EQ(g.sdk->callsOf("interstitial.load"), std::vector<std::string>{"interstitial.load unit-A game" + extras});
    EXPECT_EQ(g.sdk->callsOf("banner.load"), std::vector<std::string>{"banner.load game" + extras});
  }
}

TEST(AdsManager, InitialisationCompletesWithBannerInterstitialAndRewardedAd) {
  Game g;
  g.initialise();
  EXPECT_TRUE(g.ads().initialized);
  EXPECT_EQ(g.ads().interstitialCounter, 0);
  ASSERT_EQ(g.sdk->banners.size(), 1u);
  EXPECT_EQ(g.sdk->banners[0]->unit, "ca-app-pub-3940256099942544/6300978111");
  EXPECT_EQ(g.sdk->callsOf("banner.create"), std::vector<std::string>{"banner.create smart top"});
  EXPECT_EQ(g.sdk->callsOf("rewarded.create"),
            std::vector<std::string>{"rewarded.create ca-app-pub-3940256099942544/5224354917"});
  // Once initialised, asking again does nothing.
  g.sdk->calls.clear();
  g.ads().InitializeAds();
  EXPECT_TRUE(g.sdk->calls.empty());

  // Every SDK call is traced with its arguments.
  bool found = false;
  for (auto& e : g.h.events("ads"))
    if (e.str("call") == "LoadInterstitial") {
      found = true;
      EXPECT_EQ(e.str("unit"), "unit-A");
      EXPECT_EQ(e.fields["request"]["extras"]["npa"], "1");
    }
  EXPECT_TRUE(found);
}

// Offline, nothing reaches the SDK; one retry waits at a time, every 5 s of
// real time, and it carries on across a scene load.
TEST(AdsManager, RetriesEveryFiveSecondsWithAtMostOneWaiting) {
  Game g;
  constexpr int kFiveSeconds = 300;  // frames of real time
  g.h.device().network = Reachability::none;
  g.ads().InitializeAds();
  g.ads().InitializeAds();  // asked again while the first retry waits
  EXPECT_TRUE(g.ads().initializedCalled);

  g.h.frames(kFiveSeconds / 2);
  ASSERT_TRUE(g.h.engine().loadScene(0));  // the menu again: the retry lives on the persistent object
  g.h.frames(kFiveSeconds / 2);
  EXPECT_TRUE(g.sdk->calls.empty()) << "still offline at the first retry";
  EXPECT_TRUE(g.ads().initializedCalled) << "the retry waits again";

  g.h.device().network = Reachability::carrier;
  g.h.frames(kFiveSeconds - 1);
  EXPECT_TRUE(g.sdk->callsOf("initialize").empty()) << "not before the second retry is due";
  g.h.frames(1);
  EXPECT_EQ(g.sdk->callsOf("initialize").size(), 1u) << "one initialisation, though asked twice";
  EXPECT_FALSE(g.ads().initializedCalled);
  g.h.frames(2 * kFiveSeconds);
  EXPECT_EQ(g.sdk->callsOf("initialize").size(), 1u);
}

// Ops: I initialise (and complete), L the banner reports loaded, S showBanner,
// H HideBanner, U switch bannerUsed off.
TEST(AdsManager, BannerFollowsTheWantedStatus) {
  struct Case {
    const char* name;
    const char* ops;
    std::vector<std::string> calls;  // banner calls
    BannerStatus status;
  };
  const std::vector<std::string> made{"banner.create smart top", "banner.load game npa=1"};
  auto plus = [&](std::vector<std::string> more) {
    auto v = made;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  const Case cases[] = {
      {"a loaded banner shows by itself", "IL", made, BannerStatus::Show},
      {"hidden before initialisation: hidden on load", "HIL", plus({"banner.hide"}), BannerStatus::Hide},
      {"show before initialisation changes nothing", "HSIL", plus({"banner.hide"}), BannerStatus::Hide},
      {"hidden while loading", "IHL", plus({"banner.hide", "banner.hide"}), BannerStatus::Hide},
      {"hidden, then shown before load", "IHSL", plus({"banner.hide", "banner.show"}), BannerStatus::Show},
      {"a shown banner is not shown again", "ILHSS", plus({"banner.hide", "banner.show"}), BannerStatus::Show},
      {"without bannerUsed the first show creates it", "UISL", made, BannerStatus::Show},
      {"no banner, no call, before initialisation", "HS", {}, BannerStatus::Hide},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    for (const char* op = c.ops; *op; ++op) switch (*op) {
        case 'I': g.initialise(); break;
        case 'L': g.sdk->banners.back()->loaded.raise(); break;
        case 'S': g.ads().showBanner(); break;
        case 'H': g.ads().HideBanner(); break;
        case 'U': g.ads().bannerUsed = false; break;
      }
    EXPECT_EQ(g.sdk->callsOf("banner."), c.calls);
    EXPECT_EQ(g.ads().statusOfBanner, c.status);
  }
}

TEST(AdsManager, InterstitialsRotateOverTheUnitsAcrossClosesFailuresAndOffers) {
  Game g;
  g.initialise();
  auto current = [&] { return g.sdk->interstitials.back(); };

  current()->closed.raise();   // A closed: B
  g.ads().ShowInterstitial();  // B still loading: C replaces it
  current()->failedToLoad.raise("no fill");
  auto failed = current();
  failed->closed.raise();  // detached after the failure: nothing
  EXPECT_EQ(g.ads().interstitialCounter, 2);
  g.ads().ShowInterstitial();  // the failed C: A
  current()->ready = true;
  g.ads().ShowInterstitial();  // A is shown, nothing requested
  current()->closed.raise();   // A closed: B

  EXPECT_EQ(g.sdk->callsOf("interstitial."), (std::vector<std::string>{
                                                 "interstitial.create unit-A",
                                                 "interstitial.load unit-A game npa=1",
                                                 "interstitial.destroy unit-A",
                                                 "interstitial.create unit-B",
                                                 "interstitial.load unit-B game npa=1",
                                                 "interstitial.destroy unit-B",
                                                 "interstitial.create unit-C",
                                                 "interstitial.load unit-C game npa=1",
                                                 "interstitial.destroy unit-C",
                                                 "interstitial.create unit-A",
                                                 "interstitial.load unit-A game npa=1",
                                                 "interstitial.show unit-A",
                                                 "interstitial.destroy unit-A",
                                                 "interstitial.create unit-B",
                                                 "interstitial.load unit-B game npa=1",
                                             }));
  EXPECT_TRUE(g.logged("HandleInterstitialFailedToLoad event received with message: no fill"));
  EXPECT_TRUE(g.logged("HandleInterstitialClosed event received"));

  // Offline: an offer requests nothing, but a loaded interstitial still shows.
  g.sdk->calls.clear();
  g.h.device().network = Reachability::none;
  g.ads().ShowInterstitial();
  EXPECT_TRUE(g.sdk->calls.empty());
  current()->ready = true;
  g.ads().ShowInterstitial();
  EXPECT_EQ(g.sdk->calls, std::vector<std::string>{"interstitial.show unit-B"});
}

// The rotation must neither recurse without end on an empty list nor index
// outside it, whatever counter or index it is given.
TEST(AdsManager, RotationStaysInsideTheList) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    std::int32_t counter;
    void (*act)(MobAdsNetwork&);
    std::vector<std::string> created;
  };
  const Case cases[] = {
      {"empty list, offer", {}, 0, [](MobAdsNetwork& m) { m.ShowInterstitial(); }, {}},
      {"empty list, index", {}, 0, [](MobAdsNetwork& m) { m.LoadInterstitial(2); }, {}},
      {"negative index goes to the rotation",
       {"A", "B", "C"},
       0,
       [](MobAdsNetwork& m) { m.LoadInterstitial(-3); },
       {"interstitial.create B"}},
      {"index past the end goes to the rotation",
       {"A", "B", "C"},
       1,
       [](MobAdsNetwork& m) { m.LoadInterstitial(3); },
       {"interstitial.create C"}},
      {"counter far below 0 wraps to 0",
       {"A", "B", "C"},
       -7,
       [](MobAdsNetwork& m) { m.LoadInterstitial(); },
       {"interstitial.create A"}},
      {"counter at the top of its range wraps to 0",
       {"A", "B", "C"},
       INT32_MAX,
       [](MobAdsNetwork& m) { m.LoadInterstitial(); },
       {"interstitial.create A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    g.ads().InterstitialIds = c.ids;
    g.initialise();
    g.sdk->calls.clear();
    g.ads().interstitialCounter = c.counter;
    c.act(g.ads());
    EXPECT_EQ(g.sdk->callsOf("interstitial.create"), c.created);
  }
}

TEST(AdsManager, RewardedOfferShowsOnlyALoadedAd) {
  struct Case {
    const char* name;
    bool initialise, loaded;
    int fails;
    bool notReadyLogged, shown;
    std::size_t rewardedAds;  // created in all
  };
  const Case cases[] = {
      {"no rewarded ad yet", false, false, 1, false, false, 0},
      {"not loaded: fail and a new request", true, false, 1, true, false, 2},
      {"loaded: shown, outcome to come", true, true, 0, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    if (c.initialise) g.initialise();
    if (c.loaded) g.sdk->rewarded.back()->ready = true;
    int success = 0, fail = 0;
    g.ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    g.h.frames(1);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(fail, c.fails);
    EXPECT_EQ(g.logged("Rewarded ad is not ready yet"), c.notReadyLogged);
    EXPECT_EQ(g.sdk->callsOf("rewarded.show").size(), c.shown ? 1u : 0u);
    EXPECT_EQ(g.sdk->rewarded.size(), c.rewardedAds);
  }
}

// Events are raised from the SDK's update, one per frame, as on a phone.
TEST(AdsManager, RewardedOutcomes) {
  enum Event { reward, close, failToShow };
  struct Case {
    const char* name;
    std::vector<Event> events;
    int successes, fails;
    const char* logLine;
  };
  const Case cases[] = {
      {"reward, then close", {reward, close}, 1, 0, "RewardedAdClosed event received"},
      {"closed before the reward", {close}, 0, 0, "RewardedAdClosed event received"},
      {"failed to show", {failToShow}, 0, 1, "RewardedAdFailedToShow event received with message: gone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    g.initialise();
    auto ad = g.sdk->rewarded.back();
    ad->ready = true;
    int success = 0, fail = 0;
    g.ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    for (Event e : c.events) {
      g.sdk->duringUpdate.push_back([ad, e] {
        if (e == reward) ad->earnedReward.raise(Reward{"coins", 1});
        if (e == close) ad->closed.raise();
        if (e == failToShow) ad->failedToShow.raise("gone");
      });
      g.h.frames(1);
    }
    EXPECT_EQ(success, c.successes);
    EXPECT_EQ(fail, c.fails);
    EXPECT_TRUE(g.logged(c.logLine));
    // A new rewarded ad replaces the spent one; the spent one is heard no more.
    ASSERT_EQ(g.sdk->rewarded.size(), 2u);
    EXPECT_EQ(ad->closed.size(), 0u);
    EXPECT_EQ(g.sdk->rewarded.back()->closed.size(), 1u);
  }
}

TEST(AdsManager, RewardRunsSuccessAtTheEndOfTheFrameNotInsideTheEvent) {
  Game g;
  g.initialise();
  auto ad = g.sdk->rewarded.back();
  ad->ready = true;
  int success = 0;
  g.ads().ShowRewardedAd([&] { ++success; }, nullptr);
  int duringEvent = -1;
  ad->earnedReward.subscribe(&duringEvent, [&](const Reward&) { duringEvent = success; });
  g.sdk->duringUpdate.push_back([ad] { ad->earnedReward.raise(Reward{"coins", 1}); });
  g.h.frames(1);
  EXPECT_EQ(duringEvent, 0) << "not inside the SDK's event";
  EXPECT_EQ(success, 1) << "by the end of the same frame";
  g.h.frames(2);
  EXPECT_EQ(success, 1);
}

// Going home loads the menu again: its new manager goes at once and the first
// one carries on with its banner, rotation and switches.
TEST(AdsManager, SecondMenuLoadKeepsTheFirstManager) {
  Game g;
  MobAdsNetwork* first = &g.ads();
  g.initialise();
  g.sdk->interstitials.back()->closed.raise();  // rotation at B
  g.ads().HideBanner();
  const std::size_t calls = g.sdk->calls.size();

  ASSERT_TRUE(g.h.engine().loadScene(0));
  g.h.frames(2);
  EXPECT_EQ(MobAdsNetwork::instance(g.h.engine()), first);
  int managers = 0;
  g.h.world().forEach([&](ObjectId id, Object&) { managers += g.h.engine().get<MobAdsNetwork>(id) ? 1 : 0; });
  EXPECT_EQ(managers, 1);
  EXPECT_TRUE(first->initialized);
  EXPECT_EQ(first->interstitialCounter, 1);
  EXPECT_EQ(first->statusOfBanner, BannerStatus::Hide);
  EXPECT_EQ(g.sdk->calls.size(), calls) << "the copy made no SDK call";
  auto logs = g.h.logTexts();
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "Package Name IS :com.example.buildahouse"), 1);

  g.sdk->interstitials.back()->closed.raise();
  EXPECT_EQ(g.sdk->interstitials.back()->unit, "unit-C");
}

TEST(AdsManager, ControlsForwardToTheSharedManager) {
  Game g;
  const ObjectId buttons = g.h.find("AdsButtons");
  g.h.engine().runStep(buttons, "Initialization");
  g.sdk->completeInit();
  EXPECT_TRUE(g.ads().initialized);
  g.h.engine().runStep(buttons, "HideBanner");
  EXPECT_EQ(g.ads().statusOfBanner, BannerStatus::Hide);
  g.h.engine().runStep(buttons, "ShowBanner");
  EXPECT_EQ(g.ads().statusOfBanner, BannerStatus::Show);
  g.h.engine().runStep(buttons, "ShowIntersititial");
  EXPECT_EQ(g.sdk->interstitials.back()->unit, "unit-B");
}

// The package name is given with the scene; it must not be able to change
// what the store link does.
TEST(AdsManager, RateUsOpensTheStorePageWithTheNameEscaped) {
  struct Case {
    const char* package;
    const char* url;
  };
  const Case cases[] = {
      {"com.example.buildahouse", "market://details?id=com.example.buildahouse"},
      {"x&id=evil; rm -rf ~", "market://details?id=x%26id%3Devil%3B%20rm%20-rf%20~"},
      {"a/../b#c", "market://details?id=a%2F..%2Fb%23c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.package);
    Game g;
    g.h.engine().settings().setInt("GrownUpsGate", 0);  // the link itself; the gate has its own tests
    g.ads().PackageName = c.package;
    g.ads().RateUs();
    EXPECT_EQ(g.h.device().urls, std::vector<std::string>{c.url});
  }
}

}  // namespace
}  // namespace bah
