#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.hpp"

namespace bah {

// What the page's address asks for beyond the game's own options.
struct PageOptions {
  bool fixedStep = false;                 // fps given: every frame is 1/fps of game time, as headless
  bool fast = false;                      // with a fixed step: as many frames as fit in each display frame
  bool trace = false;                     // trace events to the console
  int canvasWidth = 0, canvasHeight = 0;  // 0: the window's size
  // insets=L,T,R,B given: CSS pixels the page takes in place of the browser's
  // own safe-area insets (a desktop browser standing in for a phone). The page
  // applies them; here they are only checked.
  bool insets = false;
  std::vector<std::string> ignored;  // keys this page does not know
};

// The hosts that take an option.
enum OptionHost : unsigned {
  kWindow = 1,
  kHeadless = 2,
  kCommandLine = kWindow | kHeadless,
  kPage = 4,
};

enum class OptionKind {
  help,  // CLI11's own three: --help, --version and the hidden --man-page
  version,
  manPage,
  flag,           // on the page: 1, true, yes, on or nothing; 0, false, no or off
  whole,          // a whole number from lo to hi
  seed,           // parseSeed's rule
  seconds,        // a finite number above lo (or from lo, with loIncluded) to hi
  choice,         // one of choices
  choiceOrWhole,  // one of choices, or a whole number from lo to hi
  text,
  folder,  // an existing folder
  four,    // four numbers from lo to hi, comma-separated
};

// One value, as its kind reads it.
struct OptionValue {
  bool on = false;
  long long whole = 0;
  std::uint64_t seed = 0;
  double number = 0;
  std::string text;
  float four[4] = {};
};

// Where a value goes: the game's options, and the page's when it is the page.
struct OptionTarget {
  Options& o;
  PageOptions& page;
};

struct OptionEntry {
  const char* name = "";    // the command line's, without "--" ("" when only the page takes it)
  const char* key = "";     // the page address's ("" when the page does not take it)
  const char* letter = "";  // a one-letter name as well ("h" for -h)
  OptionKind kind = OptionKind::text;
  unsigned hosts = 0;
  const char* defaultText = "";  // Options{}'s value, as it would be written ("" for none)
  double lo = 0, hi = 0;
  bool loIncluded = true;
  std::span<const char* const> choices = {};
  const char* expected = "";  // after "expected ", in every error line of the option
  const char* help = "";
  bool hidden = false;  // not in --help nor the manual page
  void (*store)(OptionTarget&, const OptionValue&) = nullptr;
};

// Every option of the command line and the page's address, in --help's order.
std::span<const OptionEntry> optionTable();
// The entry of that name (`--name`'s) or page key; null when none.
const OptionEntry* optionNamed(std::string_view name);
const OptionEntry* optionKeyed(std::string_view key);

// The value's text checked by its option's rule: empty and `out` filled when
// it holds, else "VALUE: expected RULE" (a long value cut short), the same
// words wherever the value came from.
std::string readOption(const OptionEntry& entry, const std::string& text, OptionValue& out);
// As --help and the manual page write what the option takes ("INT:INT in [0 - 99]"); empty for a flag.
std::string optionTypeName(const OptionEntry& entry);

// The line for a value that is not the option's, as the command line words it
// ("--ads-fail: 0: expected never, always or ..."); empty when the value holds.
// For options filled in by code, not parsed (the ads settings a run is set up with).
std::string optionError(std::string_view name, const std::string& text);
std::string optionError(std::string_view name, double value);

// A whole number from lo to hi, the digits and nothing else.
bool readWhole(std::string_view text, long long lo, long long hi, long long& out);

}  // namespace bah
