#pragma once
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

// Fills `o` and `page` from a URL query ("?autoplay=1&scene=3&seed=7&ads=offline&end=stay").
// A known key with a bad value is an error (one line naming it); keys the
// game does not know are left alone, as a host may add its own.
bool optionsFromQuery(std::string_view query, Options& o, PageOptions& page, std::string& error);

}  // namespace bah
