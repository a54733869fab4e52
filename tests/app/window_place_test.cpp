#include "app/window_place.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "engine/settings.hpp"

namespace bah {
namespace {

struct Saved {
  std::optional<int> w, h, x, y, full;
};

Settings settingsWith(const Saved& s) {
  Settings out;
  out.open("", nullptr);  // in memory
  if (s.w) out.setInt("WindowWidth", *s.w);
  if (s.h) out.setInt("WindowHeight", *s.h);
  if (s.x) out.setInt("WindowX", *s.x);
  if (s.y) out.setInt("WindowY", *s.y);
  if (s.full) out.setInt("WindowFullscreen", *s.full);
  return out;
}

const std::vector<DisplayRect> kOne = {{0, 0, 1920, 1080}};
const std::vector<DisplayRect> kTwo = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};

TEST(WindowPlace, TheSavedWindowIsCheckedAgainstTheScreensPresent) {
  struct Case {
    const char* name;
    Saved saved;
    std::vector<DisplayRect> screens;
    int w, h;
    std::optional<int> x, y;
    bool full;
  } cases[] = {
      {"nothing saved: the default, centred", {}, kOne, 1280, 720, {}, {}, false},
      {"size and place on the screen", {1600, 900, 100, 50, 0}, kOne, 1600, 900, 100, 50, false},
      {"on the second screen", {1000, 800, 2000, 100, 0}, kTwo, 1000, 800, 2000, 100, false},
      {"its screen is gone: centred", {1000, 800, 2000, 100, 0}, kOne, 1000, 800, {}, {}, false},
      {"across two screens: centred", {1000, 800, 1500, 100, 0}, kTwo, 1000, 800, {}, {}, false},
      {"partly off the screen: centred", {1000, 800, -300, 100, 0}, kOne, 1000, 800, {}, {}, false},
      {"bigger than every screen: the largest", {2560, 1440, 0, 0, 0}, {{0, 0, 1366, 768}}, 1366, 768, {}, {}, false},
      {"a tiny screen: not below the least size", {1280, 720, 0, 0, 0}, {{0, 0, 200, 100}}, 320, 240, {}, {}, false},
      {"no screens known: as saved", {1600, 900, 10, 10, 0}, {}, 1600, 900, {}, {}, false},
      {"too small to be ours", {100, 100, 0, 0, 0}, kOne, 1280, 720, {}, {}, false},
      {"too big to be ours", {9000, 900, 0, 0, 0}, kOne, 1280, 720, {}, {}, false},
      {"width without height", {1600, {}, 0, 0, 0}, kOne, 1280, 720, {}, {}, false},
      {"full screen, with the size to leave it to", {1600, 900, 100, 50, 1}, kOne, 1600, 900, 100, 50, true},
      {"full screen only", {{}, {}, {}, {}, 1}, kOne, 1280, 720, {}, {}, true},
      {"a full-screen value not 0 or 1", {{}, {}, {}, {}, 7}, kOne, 1280, 720, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Settings s = settingsWith(c.saved);
    const WindowPlace p = chooseWindowPlace(Options{}, s, c.screens);
    EXPECT_EQ(p.width, c.w);
    EXPECT_EQ(p.height, c.h);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
    EXPECT_EQ(p.fullscreen, c.full);
  }
}

TEST(WindowPlace, TheCommandLineWinsOverTheSavedWindow) {
  const Settings s = settingsWith({1600, 900, 100, 50, 1});
  Options o;
  o.width = 800;
  o.height = 600;
  o.windowGiven = true;
  const WindowPlace p = chooseWindowPlace(o, s, kOne);
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
  EXPECT_FALSE(p.x.has_value());
  EXPECT_FALSE(p.fullscreen) << "the saved full screen is not forced on a size given";
}

TEST(WindowPlace, WhatIsRememberedComesBackAndFullScreenKeepsTheWindowedSize) {
  Settings s = settingsWith({});
  rememberWindowPlace(s, {1500, 800, 30, 40, false});
  WindowPlace p = chooseWindowPlace(Options{}, s, kOne);
  EXPECT_EQ(p.width, 1500);
  EXPECT_EQ(p.height, 800);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 40);
  EXPECT_FALSE(p.fullscreen);

  // Full screen: the window's size then is the screen's, not the one to go back to.
  rememberWindowPlace(s, {1920, 1080, 0, 0, true});
  p = chooseWindowPlace(Options{}, s, kOne);
  EXPECT_TRUE(p.fullscreen);
  EXPECT_EQ(p.width, 1500);
  EXPECT_EQ(p.height, 800);
  EXPECT_EQ(p.x, 30);
}

}  // namespace
}  // namespace bah
