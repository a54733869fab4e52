#include "adsdk/ads_sim.hpp"

#include <algorithm>

#include "adsdk/ads_overlay.hpp"
#include "engine/view.hpp"

namespace bah {

namespace {
constexpr double kTimeEpsilon = 1e-9;  // summed frame times must not miss a deadline by a hair
}

// What the sim does when the close button is tapped or the countdown ends.
struct AdsSim::FullScreenAd {
  virtual ~FullScreenAd() = default;
  virtual void closeTapped() = 0;
  virtual void grant() {}
};

struct AdsSim::Banner final : BannerView, std::enable_shared_from_this<Banner> {
  Banner(AdsSim& s, std::string u, AdSize sz, AdPosition p) : sim(s), unit(std::move(u)), size(sz), position(p) {}

  void load(const AdRequest&) override {
    if (destroyed) return;
    const long g = ++gen;
    const Outcome o = sim.decideLoad();
    sim.later(o.due, [self = shared_from_this(), g, o] {
      if (self->destroyed || self->gen != g) return;
      if (o.ok) {
        self->ready = true;
        self->shown = true;  // a loaded banner shows itself
        self->loaded.raise();
      } else {
        self->failedToLoad.raise(o.message);
      }
    });
  }
  void show() override { shown = true; }
  void hide() override { shown = false; }
  void destroy() override {
    destroyed = true;
    ++gen;
  }
  bool visible() const { return ready && shown && !destroyed; }

  AdsSim& sim;
  std::string unit;
  AdSize size;
  AdPosition position;
  bool ready = false, shown = true, destroyed = false;
  long gen = 0;
};

struct AdsSim::Interstitial final : InterstitialAd, AdsSim::FullScreenAd, std::enable_shared_from_this<Interstitial> {
  Interstitial(AdsSim& s, std::string u) : sim(s), unit(std::move(u)) {}

  void load(const AdRequest&) override {
    if (destroyed) return;
    ready = false;
    const long g = ++gen;
    const Outcome o = sim.decideLoad();
    sim.later(o.due, [self = shared_from_this(), g, o] {
      if (self->destroyed || self->gen != g) return;
      if (o.ok) {
        self->ready = true;
        self->loaded.raise();
      } else {
        self->failedToLoad.raise(o.message);
      }
    });
  }
  bool isLoaded() const override { return ready && !destroyed; }
  void show() override {
    if (!isLoaded() || sim.full_) return;
    ready = false;  // one show per load
    sim.showFullScreen(shared_from_this(), AdsOnScreen::FullScreen::interstitial);
    sim.later(sim.time_, [self = shared_from_this()] {
      if (!self->destroyed) self->opening.raise();
    });
  }
  void destroy() override {
    destroyed = true;
    ready = false;
    ++gen;
    if (sim.full_.get() == static_cast<FullScreenAd*>(this)) {
      sim.full_.reset();
      sim.fullKind_ = AdsOnScreen::FullScreen::none;
    }
  }
  void closeTapped() override {
    if (!destroyed) closed.raise();
  }

  AdsSim& sim;
  std::string unit;
  bool ready = false, destroyed = false;
  long gen = 0;
};

struct AdsSim::Rewarded final : RewardedAd, AdsSim::FullScreenAd, std::enable_shared_from_this<Rewarded> {
  Rewarded(AdsSim& s, std::string u) : sim(s), unit(std::move(u)) {}

  void load(const AdRequest&) override {
    ready = false;
    const long g = ++gen;
    const Outcome o = sim.decideLoad();
    sim.later(o.due, [self = shared_from_this(), g, o] {
      if (self->gen != g) return;
      if (o.ok) {
        self->ready = true;
        self->loaded.raise();
      } else {
        self->failedToLoad.raise(o.message);
      }
    });
  }
  bool isLoaded() const override { return ready; }
  void show() override {
    auto self = shared_from_this();
    if (!ready || sim.full_) {
      const std::string why = !ready ? "Ad is not ready (simulated)" : "Another ad is showing (simulated)";
      sim.later(sim.time_, [self, why] { self->failedToShow.raise(why); });
      return;
    }
    ready = false;
    sim.showFullScreen(self, AdsOnScreen::FullScreen::rewarded);
    sim.later(sim.time_, [self] { self->opening.raise(); });
  }
  void closeTapped() override { closed.raise(); }
  void grant() override { earnedReward.raise(Reward{"coins", 1}); }

  AdsSim& sim;
  std::string unit;
  bool ready = false;
  long gen = 0;
};

AdsSim::AdsSim(AdsSimSettings s) : settings_(std::move(s)) {}
AdsSim::~AdsSim() = default;

Reachability AdsSim::network() const {
  return time_ + kTimeEpsilon < settings_.offlineUntil ? Reachability::none : settings_.network;
}

void AdsSim::later(double due, std::function<void()> deliver) {
  pending_.push_back({due, order_++, std::move(deliver)});
}

AdsSim::Outcome AdsSim::decideLoad() {
  if (!initialized_) return {false, "Not initialised (simulated)", time_};
  if (network() == Reachability::none) return {false, "Network error: no connection (simulated)", time_};
  ++loadsSent_;
  const bool fail = settings_.fail == AdsSimSettings::Fail::always ||
                    (settings_.fail == AdsSimSettings::Fail::everyNth && settings_.failEvery > 0 &&
                     loadsSent_ % settings_.failEvery == 0);
  return {!fail, fail ? settings_.failMessage : std::string(), time_ + settings_.latency};
}

void AdsSim::initialize(std::function<void()> done) {
  // Waits for the network; done() is raised from update() like every outcome.
  inits_.push_back({std::move(done), -1});
  if (network() != Reachability::none) inits_.back().due = time_ + settings_.latency;
}

void AdsSim::update(double realDt) {
  time_ += realDt;
  const bool online = network() != Reachability::none;
  for (InitCall& c : inits_) {
    if (c.due < 0 && online) c.due = time_ + settings_.latency;
    if (c.due >= 0)
      later(c.due, [this, done = std::move(c.done)] {
        initialized_ = true;
        if (done) done();
      });
  }
  std::erase_if(inits_, [](const InitCall& c) { return c.due >= 0; });

  if (full_ && fullKind_ == AdsOnScreen::FullScreen::rewarded && !granted_) {
    countdown_ -= realDt;
    if (countdown_ <= kTimeEpsilon) {
      countdown_ = 0;
      granted_ = true;
      later(time_, [ad = full_] { ad->grant(); });
    }
  }

  // Only what is due now; whatever a handler asks for waits for a later update.
  std::vector<Pending> due;
  const double now = time_ + kTimeEpsilon;
  auto split = std::stable_partition(pending_.begin(), pending_.end(), [now](const Pending& p) { return p.due > now; });
  due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
  pending_.erase(split, pending_.end());
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due < b.due; });
  for (Pending& p : due) p.deliver();
}

bool AdsSim::blocksGame() const { return full_ != nullptr; }

ScreenRect AdsSim::closeRect(const Viewport& screen) const {
  // Big enough for a small finger, in the corner where a way out is expected,
  // clear of a notch or a rounded corner.
  const float side = std::max({48.0f, 0.1f * static_cast<float>(std::min(screen.width, screen.height)),
                               settings_.closeWorldSide * View::of(screen).pixelsPerUnit});
  const float margin = side * 0.25f;
  return {static_cast<float>(screen.width) - screen.safe.right - margin - side, screen.safe.top + margin, side, side};
}

void AdsSim::tap(Vec2 screen) {
  if (!full_ || !closeRect(screen_).contains(screen)) return;
  auto ad = std::move(full_);
  fullKind_ = AdsOnScreen::FullScreen::none;
  later(time_, [ad] { ad->closeTapped(); });
}

void AdsSim::showFullScreen(std::shared_ptr<FullScreenAd> ad, AdsOnScreen::FullScreen kind) {
  full_ = std::move(ad);
  fullKind_ = kind;
  countdown_ = kind == AdsOnScreen::FullScreen::rewarded ? settings_.rewardSeconds : 0;
  granted_ = false;
}

std::shared_ptr<BannerView> AdsSim::createBanner(const std::string& unit, AdSize size, AdPosition position) {
  std::erase_if(banners_, [](const std::weak_ptr<Banner>& b) { return b.expired(); });
  auto b = std::make_shared<Banner>(*this, unit, size, position);
  banners_.push_back(b);
  return b;
}

std::shared_ptr<InterstitialAd> AdsSim::createInterstitial(const std::string& unit) {
  return std::make_shared<Interstitial>(*this, unit);
}

std::shared_ptr<RewardedAd> AdsSim::createRewardedAd(const std::string& unit) {
  return std::make_shared<Rewarded>(*this, unit);
}

AdsOnScreen AdsSim::onScreen(const Viewport& screen) const {
  screen_ = screen;
  const int width = screen.width, height = screen.height;
  AdsOnScreen s;
  if (full_) {
    s.fullScreen = fullKind_;
    s.closeRect = closeRect(screen);
    s.rewardCountdown = countdown_;
    s.rewardGranted = granted_;
  }
  for (std::size_t i = banners_.size(); i-- > 0;) {
    auto b = banners_[i].lock();
    if (!b || !b->visible()) continue;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // Smart banner: full width, 32, 50 or 90 pixels high by screen height.
    const float bh = b->size == AdSize::smartBanner ? (height <= 400 ? 32.0f : height <= 720 ? 50.0f : 90.0f) : 50.0f;
    const float bw = b->size == AdSize::smartBanner ? w : std::min(w, 320.0f);
    s.banner = true;
    // The banner keeps to the safe area, as the SDK's own views do.
    const float left = screen.safe.left, right = w - screen.safe.right;
    const float shown = std::min(bw, right - left);
    s.bannerRect = {left + (right - left - shown) * 0.5f,
                    b->position == AdPosition::top ? screen.safe.top : h - screen.safe.bottom - bh, shown, bh};
    break;
  }
  return s;
}

void AdsSim::draw(const Viewport& screen, ScreenShapes& out) const {
  static const Texts kNone;
  layoutAdsOverlay(onScreen(screen), screen, settings_.words ? *settings_.words : kNone, out);
}

}  // namespace bah
