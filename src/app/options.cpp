#include "app/options.hpp"

#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#ifndef BAH_VERSION
#define BAH_VERSION "0"
#endif
#ifndef BAH_RELEASE_DATE
#define BAH_RELEASE_DATE ""
#endif

namespace bah {

namespace {

// A span of seconds, checked on the text itself: what CLI11 would pass on
// includes nan and inf, and its range errors print the double's 310 digits.
std::function<std::string(const std::string&)> seconds(double lo, bool loAllowed, double hi,
                                                       const std::string& expected) {
  return [=](const std::string& s) -> std::string {
    double v = 0;
    const char* end = s.data() + s.size();
    const auto [at, ec] = std::from_chars(s.data(), end, v);
    const bool ok = ec == std::errc() && at == end && std::isfinite(v) && (v > lo || (loAllowed && v == lo)) && v <= hi;
    return ok ? std::string() : (s.size() > 24 ? s.substr(0, 20) + "..." : s) + ": " + expected;
  };
}

// Text as roff reads it: a backslash or a hyphen taken literally, no request at a line's start.
std::string roff(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// The manual page, from the same options --help lists.
std::string manPage(const CLI::App& app) {
  std::ostringstream m;
  m << R"(.TH BUILD\-A\-HOUSE 6 ")" << BAH_RELEASE_DATE << R"(" "build\-a\-house )" << BAH_VERSION << "\" \"Games\"\n"
    << ".SH NAME\nbuild\\-a\\-house \\- a house\\-building game for small children\n"
    << ".SH SYNOPSIS\n.B build\\-a\\-house\n[\\fIOPTIONS\\fR]\n"
    << ".SH DESCRIPTION\n"
    << "A child clears the site with a digging machine, cuts boards with a saw machine, drives the truck,\n"
    << "lays pieces on their outlines, puts up walls and a roof, drives nails with a hammer, lays a lawn\n"
    << "and a wall and spray\\-paints the walls. A bobbing arrow shows where each piece goes.\n"
    << ".PP\nIn a window F11 or Alt+Enter switches full screen and M mutes; the window's size, place and\n"
    << "full screen are kept for the next start unless given on the command line.\n"
    << ".SH OPTIONS\n";
  for (const CLI::Option* opt : app.get_options()) {
    if (opt->get_group().empty()) continue;  // hidden, as in --help
    std::string names;
    for (const std::string& s : opt->get_snames()) names += (names.empty() ? "" : ", ") + ("\\fB\\-" + s + "\\fR");
    for (const std::string& l : opt->get_lnames())
      names += (names.empty() ? "" : ", ") + (R"(\fB\-\-)" + roff(l) + "\\fR");
    m << ".TP\n" << names;
    if (!opt->get_type_name().empty()) m << " \\fI" << roff(opt->get_type_name()) << "\\fR";
    m << "\n" << roff(opt->get_description()) << "\n";
  }
  m << ".SH FILES\n"
    << ".TP\n\\fI$XDG_DATA_HOME/BuildAHouse/build\\-a\\-house/settings.json\\fR (else under "
       "\\fI~/.local/share\\fR)\n"
    << "Settings: the sound switch and the window's size, place and full screen (\\fB\\-\\-settings\\fR "
       "names another file).\n"
    << ".TP\n\\fI$XDG_CACHE_HOME/build\\-a\\-house/pictures\\fR (else \\fI~/.cache/build\\-a\\-house/pictures\\fR)\n"
    << "Rasterised pictures kept for a faster next start; safe to delete.\n"
    << ".TP\n\\fI/usr/share/games/build\\-a\\-house/assets\\fR\n"
    << "Scenes, pictures and sounds (\\fB\\-\\-assets\\fR names another folder).\n"
    << ".SH EXIT STATUS\n0 when the run ended as asked, 1 on an error, 2 on a bad argument.\n";
  return m.str();
}

// Both name one file, by the same name or another way to it (a link, /dev/stdout and /proc/self/fd/1).
bool sameFile(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(a, ea), cb = fs::weakly_canonical(b, eb);
  if (!ea && !eb && ca == "/dev/null" && cb == ca) return false;  // nothing is kept there to tear
  if (!ea && !eb && ca == cb) return true;
  // std::filesystem::equivalent refuses pipes and devices: the file itself, by its inode.
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
  CLI::App app{"Build a House: a children's house-building game", "build-a-house"};
  app.set_version_flag("-V,--version", std::string("build-a-house ") + BAH_VERSION);
  bool man = false;
  // Hidden: the build makes the manual page with it.
  app.add_flag("--man-page", man, "Print the manual page (roff)")->group("");
  app.add_flag("--headless", o.headless, "Run without a window or audio device (tests, CI, demos)");
  app.add_option("--scene", o.scene, "Start at this build index (0 menu, 1-10 scenes, 11 finale)")
      ->check(CLI::Range(0, 99));
  app.add_option("--seconds", o.seconds, "Stop after this much game time")
      ->check(seconds(0, false, kMaxSeconds, "expected seconds above 0, at most 9e15"));
  app.add_option("--fps", o.fps, "Frames a second of game time when headless")->check(CLI::Range(1, 1000));
  const auto seedRule = [](const std::string& s) -> std::string {
    std::uint64_t v = 0;
    return parseSeed(s, v) ? std::string() : (s.size() > 24 ? s.substr(0, 20) + "..." : s) + ": expected " + kSeedRule;
  };
  app.add_option("--seed", o.seed, "Seed of the random source")->check(seedRule);
  app.add_option("--log-json", o.logJson, "Write the log as JSON lines to FILE");
  app.add_option("--trace", o.trace, "Write platform events as JSON lines to FILE");
  app.add_option("--settings", o.settings, "Settings file (default: the user's preference folder)");
  app.add_option("--assets", o.assets, "Assets folder")->check(CLI::ExistingDirectory);
  app.add_option("--screenshots", o.screenshots, "Write PNG screenshots to DIR");
  app.add_option("--screenshot-every", o.screenshotEvery, "Also a screenshot every S seconds of game time")
      ->check(seconds(0, false, kMaxSeconds, "expected seconds above 0, at most 9e15"));
  app.add_option("--width", o.width, "Window width in pixels")->check(CLI::Range(320, 8192));
  app.add_option("--height", o.height, "Window height in pixels")->check(CLI::Range(240, 8192));
  app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  app.add_option("--ads-network", o.adsNetwork, "Simulated ads network: online, offline, or flaky (offline for 10 s)")
      ->check(CLI::IsMember({"online", "offline", "flaky"}));
  app.add_option("--ads-fail", o.adsFail, "Simulated ad loads fail: never, always, or every N-th")
      ->check([](const std::string& s) -> std::string {
        if (s == "never" || s == "always") return {};
        int n = 0;
        const char* end = s.data() + s.size();
        const auto [at, ec] = std::from_chars(s.data(), end, n);
        if (ec == std::errc() && at == end && n >= 1) return {};
        return "expected never, always or a whole number from 1";
      });
  app.add_option("--ads-latency", o.adsLatency, "Seconds a simulated ad takes to load")
      ->check(seconds(0, true, 60, "expected seconds from 0 to 60"));
  app.add_flag("--autoplay", o.autoplay, "Play the game by itself, as a child would (a demo)");
  app.add_option("--autoplay-end", o.autoplayEnd, "At the finale tap home, replay, or stay")
      ->check(CLI::IsMember({"home", "replay", "stay"}));
  app.add_flag("--autoplay-sloppy", o.autoplaySloppy, "Autoplay also misses, lets go early and taps too soon");
  app.add_option("--monkey", o.monkey, "Random presses, drags and taps from this seed, then autoplay to the end")
      ->check(seedRule);
  app.add_option("--monkey-events", o.monkeyEvents, "How many random events (one a frame)")
      ->check(CLI::Range(1L, 100000000L));
  app.add_flag("--monkey-stay", o.monkeyStay,
               "Keep the monkey in its start scene: when the game leaves it, it is loaded again");
  app.add_option("--autoplay-limit", o.autoplayLimit,
                 "Headless: stop with an error when autoplay has not ended after S more seconds (default 4 h)")
      ->check(seconds(0, false, kMaxSeconds, "expected seconds above 0, at most 9e15"));
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    for (char& c : what)
      if (c == '\n') c = ' ';
    std::fprintf(stderr, "build-a-house: %s (see --help)\n", what.c_str());
    return 2;
  }
  if (man) {
    std::cout << manPage(app);
    return 0;
  }
  o.windowGiven = app.count("--width") + app.count("--height") + app.count("--fullscreen") > 0;
  if (sameFile(o.logJson, o.trace)) {
    std::fprintf(stderr, "build-a-house: --log-json and --trace name the same file (%s); their lines would tear\n",
                 o.trace.c_str());
    return 2;
  }
  return std::nullopt;
}

}  // namespace bah
