/*
 * Feeds hand-built SDL events to a WindowState and checks what it then says about pausing,
 * visibility, shape and closing, with no real window involved. Each of these cases starts from a
 * new WindowState, so nothing carries over between them, while inside a case the order of events
 * is the thing under test. The last case instead runs the built program through a shell and judges
 * it by its exit code and its output.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/sdl/window_state.hpp"

namespace bah {
namespace {

// Only the type and the window event are set; the rest stays zero, so the two data fields of a
// size change carry no size here.
SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event appEvent(Uint32 what) {
  SDL_Event e{};
  e.type = what;
  return e;
}

// Gives the raw SDL numbers, so a hidden window reads "window:2 ". The space after each entry lets
// a failure message run two sequences together.
std::string describe(const std::vector<SDL_Event>& events) {
  std::string s;
  for (const SDL_Event& e : events)
    s += (e.type == SDL_WINDOWEVENT ? "window:" + std::to_string(e.window.event) : "app:" + std::to_string(e.type)) +
         " ";
  return s;
}

// Every order of a hide followed by every order of a show: paused after the
// first, playing after the second, whatever focus did in between.
TEST(WindowState, AWindowShownAgainAlwaysPlays) {
  const std::vector<std::vector<SDL_Event>> hides = {
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_HIDDEN)},
      {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
      {appEvent(SDL_APP_WILLENTERBACKGROUND), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
       windowEvent(SDL_WINDOWEVENT_HIDDEN)},
      {windowEvent(SDL_WINDOWEVENT_HIDDEN)},
  };
  const std::vector<std::vector<SDL_Event>> shows = {
      {windowEvent(SDL_WINDOWEVENT_SHOWN)},
      {windowEvent(SDL_WINDOWEVENT_RESTORED)},
      {windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
      {windowEvent(SDL_WINDOWEVENT_RESTORED), windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED),
       windowEvent(SDL_WINDOWEVENT_EXPOSED)},
      {appEvent(SDL_APP_DIDENTERFOREGROUND), windowEvent(SDL_WINDOWEVENT_SHOWN)},
  };
  // SDL_Event has no ordering of its own, and sort and next_permutation must agree on one. For two
  // app events of one type the second comparison reads bytes that appEvent left at zero, so they
  // count as equal.
  auto byKind = [](const SDL_Event& a, const SDL_Event& b) {
    return a.type != b.type ? a.type < b.type : a.window.event < b.window.event;
  };
  // Counts the pairs of orders really played. The hides without a background have 2 + 2 + 1
  // orders, each against 1 + 1 + 2 + 6 show orders, and the background hide has 6 against 2: 62 in
  // all. The check at the end catches a filter that skips nearly everything.
  int tried = 0;
  for (std::vector<SDL_Event> hide : hides) {
    // next_permutation visits every order only when it starts from the sorted one, and returns
    // false once it wraps round to it.
    std::sort(hide.begin(), hide.end(), byKind);
    do {
      for (std::vector<SDL_Event> show : shows) {
        // Only shows that can follow this hide: the app's foreground after its background.
        const bool wentBack =
            std::any_of(hide.begin(), hide.end(), [](auto& e) { return e.type == SDL_APP_WILLENTERBACKGROUND; });
        const bool comesBack =
            std::any_of(show.begin(), show.end(), [](auto& e) { return e.type == SDL_APP_DIDENTERFOREGROUND; });
        if (wentBack != comesBack) continue;
        std::sort(show.begin(), show.end(), byKind);
        do {
          // A fresh state for each pair, in landscape, so that an upright shape can't be the cause
          // of a pause.
          WindowState w;
          w.setOutputSize(1280, 720);
          for (const SDL_Event& e : hide) w.handle(e);
          EXPECT_TRUE(w.paused()) << "after " << describe(hide);
          for (const SDL_Event& e : show) w.handle(e);
          EXPECT_FALSE(w.paused()) << "after " << describe(hide) << "then " << describe(show);
          ++tried;
        } while (std::next_permutation(show.begin(), show.end(), byKind));
      }
    } while (std::next_permutation(hide.begin(), hide.end(), byKind));
  }
  EXPECT_GT(tried, 20);
}

TEST(WindowState, FocusAndShapeDecideWhileShown) {
  WindowState w;
  w.setOutputSize(1280, 720);
  EXPECT_FALSE(w.paused());

  w.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(w.paused()) << "another window has the keyboard";
  EXPECT_TRUE(w.visible());
  w.tapped();
  EXPECT_FALSE(w.paused()) << "a tap on the window is play";

  // The tap above ended the first pause, so focus is lost once more to show that regaining it ends
  // a pause too.
  w.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  w.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(w.paused());

  w.setOutputSize(720, 1280);
  EXPECT_TRUE(w.portrait());
  EXPECT_TRUE(w.paused()) << "upright: the game waits under the hint";
  w.tapped();
  EXPECT_TRUE(w.paused()) << "a tap does not turn the phone";
  // Equal sides are the boundary: portrait needs a height above the width.
  w.setOutputSize(720, 720);
  EXPECT_FALSE(w.portrait()) << "a square window plays";
  EXPECT_FALSE(w.paused());
}

TEST(WindowState, ReportsResizesAndClosing) {
  WindowState w;
  EXPECT_EQ(w.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)), WindowState::Change::resized);
  EXPECT_EQ(w.handle(windowEvent(SDL_WINDOWEVENT_DISPLAY_CHANGED)), WindowState::Change::resized);
  EXPECT_EQ(w.handle(windowEvent(SDL_WINDOWEVENT_CLOSE)), WindowState::Change::quit);
  EXPECT_EQ(w.handle(appEvent(SDL_QUIT)), WindowState::Change::quit);
  EXPECT_EQ(w.handle(windowEvent(SDL_WINDOWEVENT_MOVED)), WindowState::Change::none);
}

// With no display SDL would fall back to a driver that shows nothing.
TEST(WindowState, NoDisplayIsAnErrorUnlessADriverWasAsked) {
  // env applies its -u removals before its assignments, so a driver passed in the argument
  // survives the -u for the same variable. If popen fails, code is left as it was: 0 before the
  // first run and non-zero before the second, which fails the check that follows either way.
  auto run = [](const std::string& env, int& code) {
    // SDL's own video drivers keep a little memory to the end: not ours to report.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 " + env +
                            " SDL_AUDIODRIVER=disk " + "SDL_DISKAUDIOFILE=/dev/null " + BAH_APP_PATH +
                            " --seconds 0.1 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // An end other than a normal exit becomes -1, so it can't be taken for success.
    const int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  };
  int code = 0;
  const std::string out = run("", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("cannot open a window; run with --headless"), std::string::npos) << out;

  const std::string asked = run("SDL_VIDEODRIVER=offscreen", code);
  EXPECT_EQ(code, 0) << asked;
}

}  // namespace
}  // namespace bah
