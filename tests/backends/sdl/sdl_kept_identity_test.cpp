// Keeping what stood still changes no pixel: real scenes played frame by
// frame and drawn by two renderers side by side, one keeping the still
// layers as the game does and one drawing every layer every frame
// (--redraw-all), every frame's pixels compared byte for byte. The kept
// picture has the output's format and starts with the same opaque clear, so
// blending into it gives the bytes blending into the output gives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "backends/sdl/offscreen.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

constexpr int kW = 480, kH = 270;  // small: the test draws a few thousand frames

// "" when the two pictures are the same bytes; else where and by how much they differ.
std::string difference(const SDL_Surface* a, const SDL_Surface* b) {
  long differing = 0;
  int worst = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < a->h; ++y) {
    const Uint8* pa = static_cast<const Uint8*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
    const Uint8* pb = static_cast<const Uint8*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
    for (int x = 0; x < a->w * 4; ++x)
      if (pa[x] != pb[x]) {
        if (firstX < 0) firstX = x / 4, firstY = y;
        worst = std::max(worst, std::abs(pa[x] - pb[x]));
        ++differing;
      }
  }
  if (differing == 0) return {};
  return std::to_string(differing) + " channels differ, by up to " + std::to_string(worst) + ", first at (" +
         std::to_string(firstX) + ", " + std::to_string(firstY) + ")";
}

struct Play {
  const char* name;
  int scene;
  double after;  // seconds played before the first compared frame
  int frames;
  bool autoplay;  // pieces dragged and dropped, buttons pressed
  int minReuses;  // frames that must show the kept picture again (about half of what they do)
};

void PrintTo(const Play& p, std::ostream* os) { *os << p.name; }

constexpr Play kPlays[] = {
    {"menu_intro_then_idle", 0, 0, 300, false, 50},  // the sun turning, clouds, the play button pulsing
    {"building_scene_played", 1, 0, 360, true, 80},
    // The pan runs from 3 s to 6 s: everything moves on screen then.
    {"drive_while_the_camera_pans", 2, 2.5, 240, false, 8},
    {"finale", 11, 0, 300, false, 45},
};

class SdlKeptIdentity : public ::testing::TestWithParam<Play> {};

TEST_P(SdlKeptIdentity, EveryFrameIsTheBytesOfTheFrameDrawnWhole) {
  const Play& play = GetParam();
  test::Harness h;
  h.engine().setViewport({kW, kH});
  ASSERT_TRUE(h.engine().loadScene(play.scene));
  h.seconds(play.after);
  Offscreen kept(h.engine(), kW, kH), whole(h.engine(), kW, kH);
  ASSERT_TRUE(kept.ok() && whole.ok());
  whole.world().setKeepStill(false);
  Autoplay bot(h.engine(), {.end = Autoplay::End::stay, .seed = 3});

  // A third of the way the window shrinks for a while; past halfway, after a
  // frame that reused it, the kept picture alone is lost (render targets
  // reset); five sixths of the way the device loses every texture.
  const int shrinkFrom = play.frames / 3, shrinkTo = shrinkFrom + 20, reset = play.frames * 5 / 6;
  int lost = -1;
  int keeps = 0, reuses = 0, patched = 0, differing = 0;
  bool keptAgainWhenLost = false, reusedAfterLoss = false;
  for (int f = 0; f < play.frames; ++f) {
    if (play.autoplay) bot.beforeFrame();
    h.frames(1);
    const bool shrunk = f >= shrinkFrom && f < shrinkTo;
    const int w = shrunk ? kW * 3 / 4 : kW, hgt = shrunk ? kH * 3 / 4 : kH;
    h.engine().setViewport({w, hgt});
    if (f == reset) kept.world().dropTextures();
    kept.drawAt(w, hgt);
    whole.drawAt(w, hgt);
    const auto& s = kept.world().stats();
    keeps += s.kept;
    reuses += s.shown && !s.kept;
    patched += s.patches >= 0;
    if (lost >= 0 && f == lost + 1) keptAgainWhenLost = s.kept && s.shown;
    if (lost >= 0 && f > lost + 1 && s.shown && !s.kept) reusedAfterLoss = true;
    if (lost < 0 && f >= play.frames / 2 && s.shown && !s.kept) {
      kept.world().dropKept();
      lost = f;
    }
    EXPECT_FALSE(whole.world().stats().kept || whole.world().stats().shown) << "--redraw-all kept a picture";
    if (const std::string d = difference(kept.surface(), whole.surface()); !d.empty() && ++differing <= 3)
      ADD_FAILURE() << "frame " << f << (shrunk ? " (shrunk)" : "") << ": " << d;
  }
  EXPECT_EQ(differing, 0) << "frames that differ";
  std::printf("%s: %d frames, kept %d times, reused %d times (%d of them only where it changed)\n", play.name,
              play.frames, keeps, reuses, patched);
  // The kept path was taken: reused, and after the loss kept again at once
  // and reused.
  EXPECT_GE(reuses, play.minReuses);
  // A software renderer's surface keeps its pixels: those paint only round what changed.
  EXPECT_GE(patched, play.minReuses);
  EXPECT_TRUE(keptAgainWhenLost);
  EXPECT_TRUE(reusedAfterLoss);
  EXPECT_TRUE(h.errors().empty()) << ::testing::PrintToString(h.errors());
}

INSTANTIATE_TEST_SUITE_P(Scenes, SdlKeptIdentity, ::testing::ValuesIn(kPlays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bah
