#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "app/monkey.hpp"
#include "app/options.hpp"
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

  std::unique_ptr<ScreenshotWriter> shots;
  int shotCount = 0;
  auto shoot = [&](const std::string& what) {
    if (!shots) return;
    char name[64];
    std::snprintf(name, sizeof name, "%03d-scene%02d-%s.png", shotCount++, engine.sceneIndex(), what.c_str());
    shots->write((std::filesystem::path(o.screenshots) / name).string());
  };
  if (!o.screenshots.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.screenshots, ec);
    shots = makeScreenshotWriter(engine, o.width, o.height);
    if (!shots) return 1;
    engine.beforeLoad = [&](int, int) { shoot("end"); };
  }
  engine.setViewport({o.width, o.height});
  if (!engine.loadScene(o.scene)) return 1;

  std::unique_ptr<Monkey> monkey;
  if (o.monkey) monkey = std::make_unique<Monkey>(engine, *o.monkey, o.monkeyEvents);
  std::unique_ptr<Autoplay> bot;
  if (o.autoplay || o.monkey) {
    Autoplay::Config cfg;
    cfg.end = o.autoplayEnd == "replay" ? Autoplay::End::replay
              : o.autoplayEnd == "stay" ? Autoplay::End::stay
                                        : Autoplay::End::home;
    cfg.sloppy = o.autoplaySloppy;
    cfg.seed = o.seed;
    bot = std::make_unique<Autoplay>(engine, cfg);
    if (!o.monkey)
      bot->onSceneLeft = [](int scene, double seconds) { std::printf("scene %2d: %6.1f s\n", scene, seconds); };
  }

  const float dt = 1.0f / static_cast<float>(o.fps);
  // Autoplay ends by itself; the cap only stops a run that never would.
  const double limit = o.seconds ? *o.seconds : 4 * 3600.0;
  const long frames = static_cast<long>(std::ceil(limit * o.fps - 1e-9));
  double nextShot = o.screenshotEvery;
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
    if (o.screenshotEvery > 0 && engine.gameTime() + 1e-9 >= nextShot) {
      char tag[32];
      std::snprintf(tag, sizeof tag, "t%05.1f", engine.gameTime());
      shoot(tag);
      nextShot += o.screenshotEvery;
    }
  }
  shoot("last");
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
