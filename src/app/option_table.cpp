#include "app/option_table.hpp"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bah {

namespace {

constexpr const char* kNetworks[] = {"online", "offline", "flaky"};
constexpr const char* kDrawers[] = {"worker", "main"};
constexpr const char* kFails[] = {"never", "always"};
constexpr const char* kEnds[] = {"home", "replay", "stay"};
constexpr const char* kSpan = "seconds above 0, at most 9e15";

// The table. Options{} holds the same defaults (the option table test holds them to it).
constexpr OptionEntry kTable[] = {
    {.name = "help",
     .letter = "h",
     .kind = OptionKind::help,
     .hosts = kCommandLine,
     .help = "Print this help message and exit"},
    {.name = "version",
     .letter = "V",
     .kind = OptionKind::version,
     .hosts = kCommandLine,
     .help = "Display program version information and exit"},
    // Hidden: the build makes the manual page with it.
    {.name = "man-page",
     .kind = OptionKind::manPage,
     .hosts = kCommandLine,
     .help = "Print the manual page (roff)",
     .hidden = true},
    {.name = "headless",
     .kind = OptionKind::flag,
     .hosts = kHeadless,
     .defaultText = "0",
     .help = "Run without a window or audio device (tests, CI, demos)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.headless = v.on; }},
    {.name = "scene",
     .key = "scene",
     .kind = OptionKind::whole,
     .hosts = kCommandLine | kPage,
     .defaultText = "0",
     .lo = 0,
     .hi = 99,
     .expected = "a build index from 0 to 99",
     .help = "Start at this entry of the build list, scenes/build.json (0 the menu, the last the finale)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.scene = static_cast<int>(v.whole); }},
    {.name = "seconds",
     .kind = OptionKind::seconds,
     .hosts = kCommandLine,
     .lo = 0,
     .hi = kMaxSeconds,
     .loIncluded = false,
     .expected = kSpan,
     .help = "Stop after this much game time",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.seconds = v.number; }},
    {.name = "fps",
     .key = "fps",
     .kind = OptionKind::whole,
     .hosts = kHeadless | kPage,
     .defaultText = "60",
     .lo = 1,
     .hi = 1000,
     .expected = "frames a second from 1 to 1000",
     .help = "Frames a second of game time when headless",
     .store =
         [](OptionTarget& t, const OptionValue& v) {
           t.o.fps = static_cast<int>(v.whole);
           t.page.fixedStep = true;
         }},
    {.name = "seed",
     .key = "seed",
     .kind = OptionKind::seed,
     .hosts = kCommandLine | kPage,
     .defaultText = "1",
     .expected = kSeedRule,
     .help = "Seed of the random source",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.seed = v.seed; }},
    {.name = "log-json",
     .kind = OptionKind::text,
     .hosts = kCommandLine,
     .help = "Write the log as JSON lines to FILE",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.logJson = v.text; }},
    {.name = "trace",
     .kind = OptionKind::text,
     .hosts = kCommandLine,
     .help = "Write platform events as JSON lines to FILE",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.trace = v.text; }},
    {.name = "settings",
     .kind = OptionKind::text,
     .hosts = kCommandLine,
     .help = "Settings file (default: the user's preference folder)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.settings = v.text; }},
    {.name = "assets",
     .kind = OptionKind::folder,
     .hosts = kCommandLine,
     .help = "Assets folder",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.assets = v.text; }},
    {.name = "screenshots",
     .kind = OptionKind::text,
     .hosts = kCommandLine,
     .help = "Write PNG screenshots to DIR",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.screenshots = v.text; }},
    {.name = "screenshot-every",
     .kind = OptionKind::seconds,
     .hosts = kCommandLine,
     .lo = 0,
     .hi = kMaxSeconds,
     .loIncluded = false,
     .expected = kSpan,
     .help = "Also a screenshot every S seconds of game time",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.screenshotEvery = v.number; }},
    // On the page, a canvas of this size scaled to fit the window.
    {.name = "width",
     .key = "w",
     .kind = OptionKind::whole,
     .hosts = kWindow | kPage,
     .defaultText = "1280",
     .lo = 320,
     .hi = 8192,
     .expected = "pixels from 320 to 8192",
     .help = "Window width in pixels",
     .store =
         [](OptionTarget& t, const OptionValue& v) {
           t.o.width = t.page.canvasWidth = static_cast<int>(v.whole);
           t.o.windowGiven = true;
         }},
    {.name = "height",
     .key = "h",
     .kind = OptionKind::whole,
     .hosts = kWindow | kPage,
     .defaultText = "720",
     .lo = 240,
     .hi = 8192,
     .expected = "pixels from 240 to 8192",
     .help = "Window height in pixels",
     .store =
         [](OptionTarget& t, const OptionValue& v) {
           t.o.height = t.page.canvasHeight = static_cast<int>(v.whole);
           t.o.windowGiven = true;
         }},
    {.name = "fullscreen",
     .kind = OptionKind::flag,
     .hosts = kWindow,
     .defaultText = "0",
     .help = "Start in full screen",
     .store =
         [](OptionTarget& t, const OptionValue& v) {
           t.o.fullscreen = v.on;
           t.o.windowGiven = true;
         }},
    {.name = "ads-network",
     .key = "ads",
     .kind = OptionKind::choice,
     .hosts = kCommandLine | kPage,
     .defaultText = "online",
     .choices = kNetworks,
     .expected = "online, offline or flaky",
     .help = "Simulated ads network: online, offline, or flaky (offline for 10 s)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.adsNetwork = v.text; }},
    {.name = "ads-fail",
     .key = "adsfail",
     .kind = OptionKind::choiceOrWhole,
     .hosts = kCommandLine | kPage,
     .defaultText = "never",
     .lo = 1,
     .hi = INT_MAX,
     .choices = kFails,
     .expected = "never, always or a whole number from 1",
     .help = "Simulated ad loads fail: never, always, or every N-th",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.adsFail = v.text; }},
    {.name = "ads-latency",
     .key = "adslatency",
     .kind = OptionKind::seconds,
     .hosts = kCommandLine | kPage,
     .defaultText = "0.5",
     .lo = 0,
     .hi = 60,
     .expected = "seconds from 0 to 60",
     .help = "Seconds a simulated ad takes to load",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.adsLatency = v.number; }},
    {.name = "autoplay",
     .key = "autoplay",
     .kind = OptionKind::flag,
     .hosts = kCommandLine | kPage,
     .defaultText = "0",
     .expected = "1 or 0",
     .help = "Play the game by itself, as a child would (a demo)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.autoplay = v.on; }},
    {.name = "autoplay-end",
     .key = "end",
     .kind = OptionKind::choice,
     .hosts = kCommandLine | kPage,
     .defaultText = "home",
     .choices = kEnds,
     .expected = "home, replay or stay",
     .help = "At the finale tap home, replay, or stay",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.autoplayEnd = v.text; }},
    {.name = "autoplay-sloppy",
     .key = "sloppy",
     .kind = OptionKind::flag,
     .hosts = kCommandLine | kPage,
     .defaultText = "0",
     .expected = "1 or 0",
     .help = "Autoplay also misses, lets go early and taps too soon",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.autoplaySloppy = v.on; }},
    {.name = "monkey",
     .kind = OptionKind::seed,
     .hosts = kCommandLine,
     .expected = kSeedRule,
     .help = "Random presses, drags and taps from this seed, then autoplay to the end",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.monkey = v.seed; }},
    {.name = "monkey-events",
     .kind = OptionKind::whole,
     .hosts = kCommandLine,
     .defaultText = "5000",
     .lo = 1,
     .hi = 100000000,
     .expected = "a whole number from 1 to 100000000",
     .help = "How many random events (one a frame)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.monkeyEvents = static_cast<long>(v.whole); }},
    {.name = "monkey-stay",
     .kind = OptionKind::flag,
     .hosts = kCommandLine,
     .defaultText = "0",
     .help = "Keep the monkey in its start scene: when the game leaves it, it is loaded again",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.monkeyStay = v.on; }},
    {.name = "redraw-all",
     .key = "redrawall",
     .kind = OptionKind::flag,
     .hosts = kCommandLine | kPage,
     .defaultText = "0",
     .expected = "1 or 0",
     .help = "Draw every layer anew every frame, keeping no picture of what stood still (to compare)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.redrawAll = v.on; }},
    {.name = "autoplay-limit",
     .kind = OptionKind::seconds,
     .hosts = kHeadless,
     .defaultText = "14400",
     .lo = 0,
     .hi = kMaxSeconds,
     .loIncluded = false,
     .expected = kSpan,
     .help = "Headless: stop with an error when autoplay has not ended after S more seconds (default 4 h)",
     .store = [](OptionTarget& t, const OptionValue& v) { t.o.autoplayLimit = v.number; }},
    // The page's own.
    {.name = "",
     .key = "fast",
     .kind = OptionKind::flag,
     .hosts = kPage,
     .defaultText = "0",
     .expected = "1 or 0",
     .store = [](OptionTarget& t, const OptionValue& v) { t.page.fast = v.on; }},
    {.name = "",
     .key = "trace",
     .kind = OptionKind::flag,
     .hosts = kPage,
     .defaultText = "0",
     .expected = "1 or 0",
     .store = [](OptionTarget& t, const OptionValue& v) { t.page.trace = v.on; }},
    {.name = "",
     .key = "insets",
     .kind = OptionKind::four,
     .hosts = kPage,
     .lo = 0,
     .hi = 1000,
     .expected = "four CSS pixel sizes from 0 to 1000, as left,top,right,bottom",
     .store = [](OptionTarget& t, const OptionValue&) { t.page.insets = true; }},
    // Where the page replays the drawing: its drawing worker where the
    // browser can, or its main thread. The page reads it; here it is only checked.
    {.name = "",
     .key = "draw",
     .kind = OptionKind::choice,
     .hosts = kPage,
     .defaultText = "worker",
     .choices = kDrawers,
     .expected = "worker or main",
     .store = [](OptionTarget&, const OptionValue&) {}},
};

// A number as the command line and the page both take it: digits with an
// optional point, minus and exponent; no sign, hex, inf or nan, and nothing
// past the range of a double.
bool readNumber(std::string_view text, double lo, bool loIncluded, double hi, double& out) {
  if (text.empty() || text.front() == '+') return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return false;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
  if (!(v > lo || (loIncluded && v == lo)) || v > hi) return false;
  out = v;
  return true;
}

bool readFlag(std::string_view v, bool& out) {
  if (v.empty() || v == "1" || v == "true" || v == "yes" || v == "on") return out = true, true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return out = false, true;
  return false;
}

bool isChoice(const OptionEntry& entry, std::string_view v) {
  for (const char* c : entry.choices)
    if (v == c) return true;
  return false;
}

// "L,T,R,B": four numbers from lo to hi.
bool readFour(std::string_view v, double lo, double hi, float (&out)[4]) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = i < 3 ? v.find(',', at) : v.size();
    if (comma == std::string_view::npos) return false;
    double d = 0;
    if (!readNumber(v.substr(at, comma - at), lo, true, hi, d)) return false;
    out[i] = static_cast<float>(d);
    at = comma + 1;
  }
  return true;
}

std::string shortened(const std::string& s) { return s.size() > 24 ? s.substr(0, 20) + "..." : s; }

std::string trimmedRange(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", v);
  return buf;
}

}  // namespace

std::span<const OptionEntry> optionTable() { return kTable; }

const OptionEntry* optionNamed(std::string_view name) {
  for (const OptionEntry& s : kTable)
    if (*s.name && name == s.name) return &s;
  return nullptr;
}

const OptionEntry* optionKeyed(std::string_view key) {
  for (const OptionEntry& s : kTable)
    if (*s.key && key == s.key) return &s;
  return nullptr;
}

bool readWhole(std::string_view text, long long lo, long long hi, long long& out) {
  long long n = 0;
  const char* end = text.data() + text.size();
  const auto [at, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc() || at != end || n < lo || n > hi) return false;
  out = n;
  return true;
}

std::string readOption(const OptionEntry& entry, const std::string& text, OptionValue& out) {
  const auto lo = static_cast<long long>(entry.lo), hi = static_cast<long long>(entry.hi);
  bool ok = true;
  switch (entry.kind) {
    case OptionKind::help:
    case OptionKind::version:
    case OptionKind::manPage: break;
    case OptionKind::flag: ok = readFlag(text, out.on); break;
    case OptionKind::whole: ok = readWhole(text, lo, hi, out.whole); break;
    case OptionKind::seed: ok = parseSeed(text, out.seed); break;
    case OptionKind::seconds: ok = readNumber(text, entry.lo, entry.loIncluded, entry.hi, out.number); break;
    case OptionKind::choice: ok = isChoice(entry, text); break;
    case OptionKind::choiceOrWhole: ok = isChoice(entry, text) || readWhole(text, lo, hi, out.whole); break;
    case OptionKind::text: break;
    case OptionKind::folder: {
      // CLI11's words, as --assets has always said them.
      namespace fs = std::filesystem;
      std::error_code ec;
      const auto st = fs::status(text, ec);
      if (!fs::exists(st)) return "Directory does not exist: " + text;
      if (!fs::is_directory(st)) return "Directory is actually a file: " + text;
      break;
    }
    case OptionKind::four: ok = readFour(text, entry.lo, entry.hi, out.four); break;
  }
  if (!ok) return shortened(text) + ": expected " + entry.expected;
  out.text = text;
  return {};
}

std::string optionTypeName(const OptionEntry& entry) {
  switch (entry.kind) {
    case OptionKind::whole: return "INT:INT in [" + trimmedRange(entry.lo) + " - " + trimmedRange(entry.hi) + "]";
    case OptionKind::seed: return "UINT";
    case OptionKind::seconds: return "FLOAT";
    case OptionKind::choice: {
      std::string s = "TEXT:{";
      for (const char* c : entry.choices) s += std::string(s.back() == '{' ? "" : ",") + c;
      return s + "}";
    }
    case OptionKind::choiceOrWhole:
    case OptionKind::text: return "TEXT";
    case OptionKind::folder: return "TEXT:DIR";
    case OptionKind::four: return "L,T,R,B";
    default: return {};
  }
}

std::string optionError(std::string_view name, const std::string& text) {
  const OptionEntry* entry = optionNamed(name);
  if (!entry) return "--" + std::string(name) + ": no such option";
  OptionValue v;
  const std::string why = readOption(*entry, text, v);
  return why.empty() ? why : "--" + std::string(name) + ": " + why;
}

std::string optionError(std::string_view name, double value) {
  const OptionEntry* entry = optionNamed(name);
  if (!entry) return "--" + std::string(name) + ": no such option";
  if (std::isfinite(value) && (value > entry->lo || (entry->loIncluded && value == entry->lo)) && value <= entry->hi)
    return {};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", value);
  return "--" + std::string(name) + ": " + buf + ": expected " + entry->expected;
}

}  // namespace bah
