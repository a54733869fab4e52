#include "app/run_driver.hpp"

#include <cmath>
#include <csignal>
#include <cstdio>

#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "engine/engine.hpp"
#include "engine/stop.hpp"
#include "engine/trace.hpp"

namespace bah {

namespace {
const char* signalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    case SIGQUIT: return "SIGQUIT";
    default: return "a signal";
  }
}
}  // namespace

RunDriver::Rules RunDriver::rulesFor(Host host) {
  switch (host) {
    case Host::headless:
      return {.monkey = true, .stuckFails = true, .endStops = true, .countFrames = true, .verdicts = true};
    case Host::window:
      return {.monkey = false, .stuckFails = false, .endStops = true, .countFrames = false, .verdicts = false};
    case Host::page: break;
  }
  return {.monkey = false, .stuckFails = false, .endStops = false, .countFrames = false, .verdicts = false};
}

RunDriver::RunDriver(Engine& engine, const Options& o, Host host) : e_(engine), o_(o), rules_(rulesFor(host)) {
  // Where someone plays, a developer's misnamed step is a line in the log, not the end of the game.
  e_.unknownStepFails = rules_.verdicts;
  const auto framesOf = [&](double seconds) { return static_cast<long>(std::ceil(seconds * o.fps - 1e-9)); };
  // --seconds stops where it says. Without it autoplay ends by itself, and
  // its limit stops one that never would.
  if (o.seconds && rules_.countFrames) frames_ = framesOf(*o.seconds);
  if (!o.seconds && rules_.verdicts) botLimit_ = framesOf(o.autoplayLimit);
}

bool RunDriver::start(ScreenshotMaker make) {
  if (!o_.screenshots.empty()) {
    if (!make) e_.log().error("screenshots: this build has no renderer");
    auto writer = make ? make(e_, o_.width, o_.height) : nullptr;
    if (!writer || !shots_.open(e_, o_, std::move(writer))) return false;
  }
  if (!e_.loadScene(o_.scene)) return false;
  const bool monkey = rules_.monkey && o_.monkey;
  if (monkey)
    monkey_ = std::make_unique<Monkey>(e_, *o_.monkey, o_.monkeyEvents,
                                       o_.monkeyStay ? Monkey::Mode::stay : Monkey::Mode::roam);
  if (o_.autoplay || monkey) {
    bot_ = std::make_unique<Autoplay>(e_, autoplayConfig(o_));
    if (rules_.verdicts && !monkey)
      bot_->onSceneLeft = [](int scene, double seconds) { std::printf("scene %2d: %6.1f s\n", scene, seconds); };
  }
  return true;
}

RunDriver::Next RunDriver::beforeFrame() {
  if (monkey_ && !monkey_->finished()) {
    monkey_->beforeFrame();
  } else if (bot_) {
    if (botLimit_ >= 0 && botFrames_++ >= botLimit_) {
      limited_ = true;
      return Next::stop;
    }
    bot_->beforeFrame();
  }
  if (bot_ && !bot_->stuck().empty()) {
    stuck_ = bot_->stuck();
    if (rules_.stuckFails) {
      std::fprintf(stderr, "%s\n", stuck_.c_str());
      return Next::stop;
    }
    e_.log().error(stuck_);
    bot_.reset();
  } else if (bot_ && bot_->done()) {
    if (rules_.endStops) return Next::stop;
    endedAt_ = e_.frameIndex();
    bot_.reset();
    return Next::handOver;
  }
  return Next::play;
}

bool RunDriver::afterFrame() {
  ++played_;
  if (e_.failed()) return false;
  shots_.afterFrame();
  return true;
}

RunDriver::Next RunDriver::frame(float dt, float realDt) {
  const Next next = beforeFrame();
  if (next != Next::play) return next;
  e_.frame(dt, realDt);
  return afterFrame() ? Next::play : Next::stop;
}

bool RunDriver::over() const {
  if (e_.quitRequested() || (deviceQuit && deviceQuit()) || stopSignal()) return true;
  if (rules_.countFrames) return frames_ >= 0 && played_ >= frames_;
  return o_.seconds && e_.gameTime() + 1e-9 >= *o_.seconds;
}

int RunDriver::finish() {
  const int signal = stopSignal();
  int code = 0;
  if (signal) {
    // Asked to stop from outside: the frame is done and the settings are
    // written as they change; the files are closed whole below.
    e_.log().info(std::string("run: stopped by ") + signalName(signal));
    code = 128 + signal;  // as a shell reports a process a signal ended
  } else {
    code = verdict();
  }
  // Every line the log and the trace took, on the disk, or the run failed.
  for (const auto& close : {+[](Engine&e, std::string&why) { return e.trace().closeJson(why); },
                            +[](Engine&e, std::string&why) { return e.log().closeJson(why); }}) {
    std::string why;
    if (!close(e_, why)) {
      std::fprintf(stderr, "build-a-house: %s\n", why.c_str());
      if (!signal) code = 1;
    }
  }
  if (signal) std::fprintf(stderr, "build-a-house: stopped by %s\n", signalName(signal));
  return code;
}

int RunDriver::verdict() {
  if (!rules_.verdicts) {
    shots_.last();
    return e_.failed() || shots_.failed() ? 1 : 0;
  }
  if (e_.failed() || !stuck_.empty()) return 1;  // its line is out
  shots_.last();
  if (shots_.failed()) return 1;
  if (monkey_) {
    std::string where;
    for (const auto& [scene, n] : monkey_->eventsPerScene())
      where += (where.empty() ? "" : ", ") +
               (scene == Monkey::kAd ? std::string("ads") : "scene " + std::to_string(scene)) + ": " +
               std::to_string(n);
    std::printf("monkey: %ld events (%s)", monkey_->eventsSent(), where.c_str());
    if (o_.monkeyStay) std::printf("; scene %d brought back %ld times", o_.scene, monkey_->returns());
    std::printf("\n");
  }
  if (limited_) {
    std::fprintf(stderr, "autoplay: stopped at --autoplay-limit %g s without reaching its end\n", o_.autoplayLimit);
    return 1;
  }
  if (bot_ && !bot_->done() && !o_.seconds) {
    std::fprintf(stderr, "autoplay: the game quit before autoplay reached its end\n");
    return 1;
  }
  if (monkey_ && e_.log().errorCount() > 0) {
    std::fprintf(stderr, "monkey: %ld error line(s) in the log\n", e_.log().errorCount());
    return 1;
  }
  if (bot_ && bot_->done() && !monkey_) std::printf("game time: %.1f s\n", e_.gameTime());
  if (bot_ && !o_.screenshots.empty()) std::printf("screenshots: %s\n", o_.screenshots.c_str());
  return 0;
}

}  // namespace bah
