#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "app/monkey.hpp"
#include "app/options.hpp"
#include "app/screenshots.hpp"
#include "app/windowed.hpp"
#include "platform/engine.hpp"
#include "platform/headless/headless_device.hpp"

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
    if (!writer) return 1;
    shots.open(engine, o, std::move(writer));
  }
  engine.setViewport({o.width, o.height});
  if (!engine.loadScene(o.scene)) return 1;

  std::unique_ptr<Monkey> monkey;
  if (o.monkey) monkey = std::make_unique<Monkey>(engine, *o.monkey, o.monkeyEvents);
  std::unique_ptr<Autoplay> bot;
  if (o.autoplay || o.monkey) {
    bot = std::make_unique<Autoplay>(engine, autoplayConfig(o));
    if (!o.monkey)
      bot->onSceneLeft = [](int scene, double seconds) { std::printf("scene %2d: %6.1f s\n", scene, seconds); };
  }

  const float dt = 1.0f / static_cast<float>(o.fps);
  // Autoplay ends by itself; the cap only stops a run that never would.
  const double limit = o.seconds ? *o.seconds : 4 * 3600.0;
  const long frames = static_cast<long>(std::ceil(limit * o.fps - 1e-9));
  for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
    if (monkey && !monkey->finished()) monkey->beforeFrame();
    else if (bot) bot->beforeFrame();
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
  if (bot && !bot->done() && !o.seconds) {
    std::fprintf(stderr, "autoplay: did not reach its end\n");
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
  const std::string assets = bah::findAssets(o, argv[0]);
  return o.headless ? runHeadless(o, assets) : bah::runWindowed(o, assets);
}
