#include "app/game_setup.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "ads/register.hpp"
#include "adsdk/ads_sim.hpp"
#include "app/option_table.hpp"
#include "app/options.hpp"
#include "engine/engine.hpp"
#include "engine/trace.hpp"
#include "interaction/child_guide.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "interaction/register.hpp"
#include "scenes/register.hpp"
#include "shell/mainmenu.hpp"
#include "shell/register.hpp"
#include "shell/street.hpp"

#ifndef BAH_ASSETS_DIR
#define BAH_ASSETS_DIR "assets"
#endif
#ifndef BAH_BUILD_DIR
#define BAH_BUILD_DIR ""
#endif

namespace bah {

void registerGame(Registry& r) {
  registerShell(r);
  registerInteraction(r);
  registerScenes(r);
  registerAds(r);
}

namespace {
// A simulated SDK simulates the device's network too, so that the game and
// the ads see the same one; a real SDK leaves that to the device.
class SdkNetwork final : public Network {
 public:
  SdkNetwork(const AdsSdk& sdk, Network& device) : sdk_(sdk), device_(device) {}
  Reachability reachability() override {
    if (auto simulated = sdk_.simulatedNetwork()) return *simulated;
    return device_.reachability();
  }

 private:
  const AdsSdk& sdk_;
  Network& device_;
};
}  // namespace

void plugInAds(Engine& e, std::unique_ptr<AdsSdk> sdk) {
  AdsSdk* raw = sdk.get();
  e.provide(std::move(sdk));
  e.setOverlay(raw);
  e.provide(raw ? std::make_unique<SdkNetwork>(*raw, e.device()) : nullptr);
  e.setNetwork(e.service<SdkNetwork>());
}

bool setupEngine(Engine& e, const Options& o, const std::string& defaultSettingsPath) {
  registerGame(e.registry());
  if (!o.logJson.empty() && !e.log().openJson(o.logJson)) {
    e.log().error(o.logJson + ": cannot open for writing (--log-json)");
    return false;
  }
  if (!o.trace.empty() && !e.trace().openJson(o.trace)) {
    e.log().error(o.trace + ": cannot open for writing (--trace)");
    return false;
  }
  e.settings().open(o.settings.empty() ? defaultSettingsPath : o.settings, &e.log());
  // The menu's sound switch, as a grown-up left it.
  e.setMuted(e.settings().getInt(mainmenu::kSoundSetting).value_or(1) == 0);
  e.random().reseed(o.seed);
  ChildGuide::addTo(e);
  Street::addTo(e);
  e.tweens().shakeSeed = static_cast<std::uint32_t>(o.seed * 2654435761u + 1);
  // Headless runs repeat; a window or the page asks a question no child can learn.
  GrownUpsGate::seed(e, o.headless ? std::optional<std::uint64_t>(o.seed * 6364136223846793005ULL + 25) : std::nullopt);

  // The simulated ads SDK. Its own network decides whether anything loads;
  // the Device's reachability (left as it is) decides whether the ads manager
  // tries. Offline, the manager may ask, but initialisation never completes.
  AdsSimSettings ads;
  if (!safeControls(e.settings())) ads.closeWorldSide = 0;
  // Options may come from code as well as from a parser: the table's rules again.
  for (const std::string& why : {optionError("ads-network", o.adsNetwork), optionError("ads-fail", o.adsFail),
                                 optionError("ads-latency", o.adsLatency)}) {
    if (!why.empty()) {
      e.log().error(why);
      return false;
    }
  }
  if (o.adsNetwork == "offline") ads.offlineUntil = AdsSimSettings::kForever;
  if (o.adsNetwork == "flaky") ads.offlineUntil = 10;
  OptionValue fail;
  readOption(*optionNamed("ads-fail"), o.adsFail, fail);
  if (o.adsFail == "always") {
    ads.fail = AdsSimSettings::Fail::always;
  } else if (fail.whole > 0) {  // every n-th
    ads.fail = AdsSimSettings::Fail::everyNth;
    ads.failEvery = static_cast<int>(fail.whole);
  }
  ads.latency = o.adsLatency;
  ads.words = &e.loader().texts();
  plugInAds(e, std::make_unique<AdsSim>(ads));
  return !e.failed();
}

Autoplay::Config autoplayConfig(const Options& o) {
  Autoplay::Config cfg;
  cfg.end = o.autoplayEnd == "replay" ? Autoplay::End::replay
            : o.autoplayEnd == "stay" ? Autoplay::End::stay
                                      : Autoplay::End::home;
  cfg.sloppy = o.autoplaySloppy;
  cfg.seed = o.seed;
  return cfg;
}

std::vector<std::string> assetFolders(const std::string& exe) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(exe).parent_path();
  std::vector<std::string> out;
  out.push_back((dir / "assets").string());
  // Installed: PREFIX/games/build-a-house and PREFIX/share/games/build-a-house/assets.
  out.push_back((dir.parent_path() / "share" / "games" / "build-a-house" / "assets").string());
  // The source tree's, only for the program where it was built.
  std::error_code ec;
  if (fs::equivalent(dir, BAH_BUILD_DIR, ec)) out.push_back(fs::path(BAH_ASSETS_DIR).string());
  return out;
}

std::string programPath(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The program's own file, through every symlink, whatever the working
  // directory or PATH: argv[0] is only a guess where /proc is missing.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) exe = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
  return exe.string();
}

std::string findAssets(const Options& o, const char* argv0, std::vector<std::string>* tried) {
  if (!o.assets.empty()) return o.assets;
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& p : assetFolders(programPath(argv0))) {
    if (fs::is_regular_file(fs::path(p) / "scenes" / "build.json", ec)) return p;
    if (tried) tried->push_back(p);
  }
  return {};
}

}  // namespace bah
