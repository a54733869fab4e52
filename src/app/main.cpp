#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "app/windowed.hpp"
#include "platform/engine.hpp"
#include "platform/headless/headless_device.hpp"

namespace {

using namespace bah;

int runHeadless(const Options& o, const std::string& assets) {
  if (!o.seconds) {
    std::fprintf(stderr, "build-a-house: --headless needs --seconds S (how much game time to run)\n");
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

  const float dt = 1.0f / static_cast<float>(o.fps);
  const long frames = static_cast<long>(std::ceil(*o.seconds * o.fps - 1e-9));
  double nextShot = o.screenshotEvery;
  for (long i = 0; i < frames && !engine.quitRequested(); ++i) {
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
  return engine.failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  bah::Options o;
  if (auto rc = bah::parseOptions(argc, argv, o)) return *rc;
  const std::string assets = bah::findAssets(o, argv[0]);
  return o.headless ? runHeadless(o, assets) : bah::runWindowed(o, assets);
}
