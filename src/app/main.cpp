#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "app/run_driver.hpp"
#include "app/windowed.hpp"
#include "backends/headless/headless_device.hpp"
#include "engine/engine.hpp"
#include "engine/stop.hpp"

namespace {

using namespace bah;

int runHeadless(const Options& o, const std::string& assets) {
  // Exit code 2 stands for wrong usage, as in parseOptions; a failed setup gives 1.
  if (!o.seconds && !o.autoplay && !o.monkey) {
    std::fprintf(stderr, "build-a-house: --headless needs --seconds S or --autoplay (or it would run for ever)\n");
    return 2;
  }
  HeadlessDevice device;
  device.record = false;
  Engine engine(device, device, assets);
  if (!setupEngine(engine, o, "")) return 1;
  engine.setViewport({o.width, o.height});
  RunDriver driver(engine, o, RunDriver::Host::headless);
  if (!driver.start(makeScreenshotWriter)) return 1;
  // A fixed frame time: a run plays the same on every machine.
  const float dt = 1.0f / static_cast<float>(o.fps);
  while (!driver.over() && driver.frame(dt, dt) == RunDriver::Next::play) {
  }
  return driver.finish();
}

void onStopSignal(int signal) { bah::requestStop(signal); }

// TERM, INT, HUP and QUIT end the run after its frame, with its files whole
// (RunDriver::finish). Installed before SDL starts, which then leaves them;
// a second signal of the kind ends the process at once, as without them.
void catchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = onStopSignal;
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) sigaction(signal, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  bah::Options o;
  if (auto rc = bah::parseOptions(argc, argv, o)) return *rc;
  catchStopSignals();
  std::vector<std::string> tried;
  const std::string assets = bah::findAssets(o, argv[0], &tried);
  if (assets.empty()) {
    std::string where;
    for (const std::string& t : tried) where += (where.empty() ? "" : ", ") + t;
    std::fprintf(stderr, "build-a-house: no assets folder (scenes/build.json) in %s; use --assets DIR\n",
                 where.c_str());
    return 1;
  }
  return o.headless ? runHeadless(o, assets) : bah::runWindowed(o, assets);
}
