#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
  bool redrawAll = false;   // no kept picture: every layer drawn every frame (to compare the two)
};

// Longest --seconds (and other spans): at the top --fps its frames still fit a frame count.
constexpr double kMaxSeconds = 9e15;

// A seed, on the command line and in the page's address alike: decimal
// digits only, from 0 to 2^64 - 1. "-1" is no seed (it would be taken as
// 2^64 - 1), and one past the top does not wrap.
inline constexpr const char* kSeedRule = "a whole number from 0 to 18446744073709551615";
inline bool parseSeed(std::string_view text, std::uint64_t& out) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
  }
  out = v;
  return true;
}

// Parses the command line. Returns the exit code to stop with (0 after
// --help, --version or --man-page; 2 after one line naming the bad argument) or nothing to run on.
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace bah
