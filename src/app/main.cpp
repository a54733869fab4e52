#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "app/monkey.hpp"
#include "app/options.hpp"
#include "app/screenshots.hpp"
#include "app/windowed.hpp"
#include "backends/headless/headless_device.hpp"
#include "platform/engine.hpp"

namespace {

using namespace bah;

int runHeadless(const Options& o, const std::string& assets) {
  if (!o.seconds && !o.autoplay && !o.monkey) {
    std::fprintf(stderr, "build-a-house: --headless needs --seconds S or --autoplay (or it would run for ever)\n");
    return 2;
  }
  HeadlessDevice device;
  device.record = false;
  Engine engine(device, device, assets);
  if (!setupEngine(engine, o, "")) return 1;

  SceneShots shots;
  if (!o.screenshots.empty()) {
    auto writer = makeScreenshotWriter(engine, o.width, o.height);
    if (!writer || !shots.open(engine, o, std::move(writer))) return 1;
  }
  engine.setViewport({o.width, o.height});
  if (!engine.loadScene(o.scene)) return 1;

  std::unique_ptr<Monkey> monkey;
  if (o.monkey)
    monkey = std::make_unique<Monkey>(engine, *o.monkey, o.monkeyEvents,
                                      o.monkeyStay ? Monkey::Mode::stay : Monkey::Mode::roam);
  std::unique_ptr<Autoplay> bot;
  if (o.autoplay || o.monkey) {
    bot = std::make_unique<Autoplay>(engine, autoplayConfig(o));
    if (!o.monkey)
      bot->onSceneLeft = [](int scene, double seconds) { std::printf("scene %2d: %6.1f s\n", scene, seconds); };
  }

  const float dt = 1.0f / static_cast<float>(o.fps);
  const auto framesOf = [&](double seconds) { return static_cast<long>(std::ceil(seconds * o.fps - 1e-9)); };
  // --seconds stops where it says. Without it autoplay ends by itself, and
  // its limit, counted from when the monkey lets go, stops one that never would.
  const long frames = o.seconds ? framesOf(*o.seconds) : -1;
  const long botLimit = o.seconds ? -1 : framesOf(o.autoplayLimit);
  long botFrames = 0;
  bool limited = false;
  for (long i = 0; (frames < 0 || i < frames) && !engine.quitRequested(); ++i) {
    if (monkey && !monkey->finished()) {
      monkey->beforeFrame();
    } else if (bot) {
      if (botLimit >= 0 && botFrames++ >= botLimit) {
        limited = true;
        break;
      }
      bot->beforeFrame();
    }
    if (bot && !bot->stuck().empty()) {
      std::fprintf(stderr, "%s\n", bot->stuck().c_str());
      return 1;
    }
    if (bot && bot->done()) break;
    engine.frame(dt);
    if (engine.failed()) return 1;
    shots.afterFrame();
  }
  shots.last();
  if (shots.failed()) return 1;  // its one line is out
  if (monkey) {
    std::string where;
    for (const auto& [scene, n] : monkey->eventsPerScene())
      where += (where.empty() ? "" : ", ") + (scene == Monkey::kAd ? std::string("ads") : "scene " + std::to_string(scene)) +
               ": " + std::to_string(n);
    std::printf("monkey: %ld events (%s)", monkey->eventsSent(), where.c_str());
    if (o.monkeyStay) std::printf("; scene %d brought back %ld times", o.scene, monkey->returns());
    std::printf("\n");
  }
  if (limited) {
    std::fprintf(stderr, "autoplay: stopped at --autoplay-limit %g s without reaching its end\n", o.autoplayLimit);
    return 1;
  }
  if (bot && !bot->done() && !o.seconds) {
    std::fprintf(stderr, "autoplay: the game quit before autoplay reached its end\n");
    return 1;
  }
  if (monkey && engine.log().errorCount() > 0) {
    std::fprintf(stderr, "monkey: %ld error line(s) in the log\n", engine.log().errorCount());
    return 1;
  }
  if (bot && bot->done() && !o.monkey) std::printf("game time: %.1f s\n", engine.gameTime());
  if (bot && !o.screenshots.empty()) std::printf("screenshots: %s\n", o.screenshots.c_str());
  return engine.failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bah::Options o;
  if (auto rc = bah::parseOptions(argc, argv, o)) return *rc;
  std::vector<std::string> tried;
  const std::string assets = bah::findAssets(o, argv[0], &tried);
  if (assets.empty()) {
    std::string where;
    for (const std::string& t : tried) where += (where.empty() ? "" : ", ") + t;
    std::fprintf(stderr, "build-a-house: no assets folder (scenes/build.json) in %s; use --assets DIR\n", where.c_str());
    return 1;
  }
  return o.headless ? runHeadless(o, assets) : bah::runWindowed(o, assets);
}
