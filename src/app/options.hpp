#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace bah {

struct Options {
  bool headless = false;
  int scene = 0;
  std::optional<double> seconds;  // game time to stop after
  int fps = 60;
  std::uint64_t seed = 1;
  std::string logJson, trace, settings, assets;
  std::string screenshots;
  double screenshotEvery = 0;
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string adsNetwork = "online";  // online | offline | flaky
  std::string adsFail = "never";      // never | always | N (every n-th load)
  double adsLatency = 0.5;
  bool autoplay = false;
  std::string autoplayEnd = "home";  // home | replay | stay
  bool autoplaySloppy = false;
  std::optional<std::uint64_t> monkey;  // seed of a random input stream, then autoplay
  long monkeyEvents = 5000;
};

// Parses the command line. Returns the exit code to stop with (0 after
// --help, 2 after one line naming the bad argument) or nothing to run on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace bah
