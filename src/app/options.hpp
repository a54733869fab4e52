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
  bool windowGiven = false;           // --width, --height or --fullscreen: the saved window is not used
  std::string adsNetwork = "online";  // online | offline | flaky
  std::string adsFail = "never";      // never | always | N (every n-th load)
  double adsLatency = 0.5;
  bool autoplay = false;
  std::string autoplayEnd = "home";  // home | replay | stay
  bool autoplaySloppy = false;
  double autoplayLimit = 4 * 3600.0;    // headless: seconds autoplay may take before the run gives up
  std::optional<std::uint64_t> monkey;  // seed of a random input stream, then autoplay
  long monkeyEvents = 5000;
  bool monkeyStay = false;  // keep the monkey in its start scene
};

// Longest --seconds (and other spans): at the top --fps its frames still fit a frame count.
constexpr double kMaxSeconds = 9e15;

// Parses the command line. Returns the exit code to stop with (0 after
// --help, --version or --man-page; 2 after one line naming the bad argument) or nothing to run on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace bah
