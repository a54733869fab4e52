// The scenery reaches every edge of a 4:3, 1:1 or 21:9 screen at every
// moment of every scene: the autoplay plays each scene while the frame is
// drawn every half second over a clear colour no picture uses, and none of
// that colour may show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "backends/sdl/offscreen.hpp"
#include "common/harness.hpp"
#include "engine/view.hpp"

namespace bah::test {
namespace {

struct Shape {
  const char* name;
  int w, h;  // small: the test draws a few hundred frames
};
constexpr Shape kShapes[] = {{"4:3", 192, 144}, {"1:1", 160, 160}, {"21:9", 336, 144}};

constexpr SDL_Color kBare{255, 0, 255, 255};
constexpr double kEvery = 0.5;  // game seconds between looks

// Near the clear colour: an edge that blends a picture with it counts too.
bool bare(const Uint8* p) { return p[0] > 200 && p[1] < 60 && p[2] > 200; }

// Where the clear colour shows, by the side of the design frame it lies on,
// each with its box in world units from the camera; empty when nowhere.
std::string bareSpots(const SDL_Surface& s) {
  const View view = View::of({s.w, s.h});
  struct Side {
    const char* name;
    int n = 0;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  Side sides[] = {{"at the top"}, {"at the bottom"}, {"at the left"}, {"at the right"}, {"inside the frame"}};
  const float halfW = View::kDesignWidth / 2, halfH = View::kDesignHeight / 2;
  for (int y = 0; y < s.h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
    for (int x = 0; x < s.w; ++x) {
      if (!bare(row + 4 * static_cast<std::ptrdiff_t>(x))) continue;
      const Vec2 w = view.fromScreen({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
      Side& side = w.y > halfH    ? sides[0]
                   : w.y < -halfH ? sides[1]
                   : w.x < -halfW ? sides[2]
                   : w.x > halfW  ? sides[3]
                                  : sides[4];
      ++side.n;
      side.x0 = std::min(side.x0, w.x), side.x1 = std::max(side.x1, w.x);
      side.y0 = std::min(side.y0, w.y), side.y1 = std::max(side.y1, w.y);
    }
  }
  std::ostringstream out;
  out.precision(3);
  for (const Side& side : sides)
    if (side.n > 0)
      out << (out.tellp() > 0 ? "; " : "") << "bare " << side.name << ": " << side.n << " px, x " << side.x0 << " to "
          << side.x1 << ", y " << side.y0 << " to " << side.y1 << " from the camera";
  return out.str();
}

class Bleed : public ::testing::TestWithParam<int> {};

TEST_P(Bleed, NoBareEdgeOnAnyScreenShape) {
  const int scene = GetParam();
  Harness h;
  Engine& e = h.engine();
  ASSERT_TRUE(e.loadScene(scene)) << ::testing::PrintToString(h.errors());
  // One play serves every shape: the game plays the same on all of them,
  // so the engine keeps its own screen and each picture maps the world anew.
  std::vector<std::unique_ptr<Offscreen>> screens;
  for (const Shape& s : kShapes) {
    screens.push_back(std::make_unique<Offscreen>(e, s.w, s.h));
    ASSERT_TRUE(screens.back()->ok()) << ::testing::PrintToString(h.errors());
    screens.back()->world().setClearColour(kBare);
  }

  // The first bare look of each shape; one is enough to go on.
  std::vector<std::string> found(std::size(kShapes));
  Autoplay bot(e, {.end = Autoplay::End::home});
  const double start = e.gameTime();
  double nextLook = start;
  int looks = 0;
  while (e.sceneIndex() == scene && !bot.done()) {
    if (e.gameTime() >= nextLook) {
      nextLook += kEvery;
      ++looks;
      for (std::size_t i = 0; i < screens.size(); ++i) {
        if (!found[i].empty()) continue;
        screens[i]->draw();
        if (std::string spots = bareSpots(*screens[i]->surface()); !spots.empty()) {
          std::ostringstream at;
          at << "scene " << scene << " on " << kShapes[i].name << " at " << e.gameTime() - start << " s: " << spots;
          found[i] = at.str();
        }
      }
    }
    bot.beforeFrame();
    ASSERT_TRUE(bot.stuck().empty()) << bot.stuck();
    h.frames(1);
    ASSERT_FALSE(e.failed()) << ::testing::PrintToString(h.errors());
    ASSERT_LT(e.gameTime() - start, 300) << "scene " << scene << " never ended";
  }
  EXPECT_GT(looks, 4) << "scene " << scene << " ended too soon to look at";
  for (const std::string& f : found) EXPECT_TRUE(f.empty()) << f;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Bleed, ::testing::Range(0, 12),
                         [](const auto& info) { return "scene" + std::to_string(info.param); });

}  // namespace
}  // namespace bah::test
