// The SDL renderer's kept picture, by the painter's own calls: what is drawn
// into it and shown again is the frame drawn whole, byte for byte, and a
// picture that is gone (a new size, lost textures) says so instead of
// showing something stale.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "backends/sdl/offscreen.hpp"
#include "common/harness.hpp"
#include "engine/draw_list.hpp"

namespace bah {
namespace {

const std::string kFixture = std::string(BAH_FIXTURES_DIR) + "/sdl";
constexpr int kW = 640, kH = 360;

std::vector<Uint8> pixels(const SDL_Surface* s) {
  std::vector<Uint8> out;
  out.reserve(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
  for (int y = 0; y < s->h; ++y) {
    const Uint8* row = static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    out.insert(out.end(), row, row + static_cast<std::ptrdiff_t>(s->w) * 4);
  }
  return out;
}

// Where two pictures first differ, for the failure message.
std::string firstDifference(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "pixel (" + std::to_string(i / 4 % kW) + ", " + std::to_string(i / 4 / kW) + ") channel " +
             std::to_string(i % 4) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
  return "same";
}

class SdlKeptPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    h_.engine().setViewport({kW, kH});
    ASSERT_TRUE(h_.engine().loadScene(0)) << ::testing::PrintToString(h_.errors());
    ASSERT_TRUE(canvas_.ok());
    canvas_.draw();  // every picture made
    whole_ = pixels(canvas_.surface());
  }
  // The fixture's whole frame (clear, sprites, text, overlay) through the
  // painter, the engine keeping nothing itself.
  void frame(Painter& p) {
    scratch_.keepStill = false;
    drawFrame(h_.engine(), {kW, kH}, p, scratch_);
  }
  // What the moving layers would add over the frame: half-transparent, so
  // its blending shows on what it lands on.
  static constexpr PixelBox kWhole{0, 0, kW, kH};
  static void over(Painter& p) { p.box(40, 30, 300, 200, {0.2f, 0.9f, 0.1f, 0.5f}); }

  test::Harness h_{kFixture, false};
  Offscreen canvas_{h_.engine(), kW, kH};
  FrameScratch scratch_;
  std::vector<Uint8> whole_;
};

TEST_F(SdlKeptPicture, ShownAgainItIsTheWholeFrameByteForByte) {
  // Kept, with something else on the target before it is shown.
  canvas_.drawCalls([&](Painter& p) {
    ASSERT_TRUE(p.keepBegin());
    frame(p);
    p.keepEnd();
    p.box(0, 0, kW, kH, {1, 0, 0, 1});
    ASSERT_TRUE(p.showKept(kWhole));
  });
  EXPECT_EQ(pixels(canvas_.surface()), whole_) << firstDifference(pixels(canvas_.surface()), whole_);
  EXPECT_TRUE(canvas_.world().stats().kept);
  EXPECT_TRUE(canvas_.world().stats().shown);

  // The next frames reuse it: blending over it gives what blending over the
  // frame drawn whole gives.
  canvas_.drawCalls([&](Painter& p) {
    frame(p);
    over(p);
  });
  const std::vector<Uint8> wholeAndOver = pixels(canvas_.surface());
  ASSERT_NE(wholeAndOver, whole_);
  for (int reuse = 0; reuse < 3; ++reuse) {
    canvas_.drawCalls([&](Painter& p) {
      ASSERT_TRUE(p.showKept(kWhole));
      over(p);
    });
    EXPECT_EQ(pixels(canvas_.surface()), wholeAndOver) << "reuse " << reuse;
    EXPECT_FALSE(canvas_.world().stats().kept);
  }

  // A box of it: those pixels as kept, the rest as the target held them.
  const PixelBox part{100, 50, 120, 90};
  canvas_.drawCalls([&](Painter& p) { ASSERT_TRUE(p.showKept(part)); });
  const std::vector<Uint8> patched = pixels(canvas_.surface());
  const int stride = static_cast<int>(patched.size()) / kH;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool in = x >= part.x && x < part.x + part.w && y >= part.y && y < part.y + part.h;
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) + static_cast<std::size_t>(x) * 4;
      ASSERT_EQ(std::memcmp(&patched[at], &(in ? whole_ : wholeAndOver)[at], 4), 0) << x << "," << y;
    }
  EXPECT_TRUE(h_.errors().empty()) << ::testing::PrintToString(h_.errors());
}

// Each way the kept picture goes: showKept says so, and keeping again works.
TEST_F(SdlKeptPicture, WhenItIsGoneShowKeptSaysSoAndItIsKeptAgain) {
  auto keep = [&](Viewport target) {
    canvas_.world().drawCalls(target, [&](Painter& p) {
      ASSERT_TRUE(p.keepBegin());
      p.clear();
      p.keepEnd();
    });
  };
  auto shows = [&](Viewport target) {
    bool shown = false;
    canvas_.world().drawCalls(target, [&](Painter& p) { shown = p.showKept({0, 0, target.width, target.height}); });
    return shown;
  };
  struct Case {
    const char* what;
    void (*lose)(WorldRenderer&, Viewport&);
  };
  const Case cases[] = {
      {"the output grew",
       [](WorldRenderer&, Viewport& t) {
         t = {kW, kH + 1};
       }},
      {"the output shrank",
       [](WorldRenderer&, Viewport& t) {
         t = {kW / 2, kH / 2};
       }},
      {"textures dropped (a device reset, a new size)", [](WorldRenderer& w, Viewport&) { w.dropTextures(); }},
      {"--redraw-all", [](WorldRenderer& w, Viewport&) { w.setKeepStill(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Viewport target{kW, kH};
    EXPECT_FALSE(shows(target)) << "nothing kept yet";
    keep(target);
    ASSERT_TRUE(shows(target));
    c.lose(canvas_.world(), target);
    EXPECT_FALSE(shows(target));
    canvas_.world().setKeepStill(true);
    keep(target);
    EXPECT_TRUE(shows(target));
    canvas_.world().dropTextures();
  }
  // Kept again after it went (the pictures made again first), the frame is as it always was.
  canvas_.draw();
  canvas_.drawCalls([&](Painter& p) {
    ASSERT_TRUE(p.keepBegin());
    frame(p);
    p.keepEnd();
    ASSERT_TRUE(p.showKept(kWhole));
  });
  EXPECT_EQ(pixels(canvas_.surface()), whole_) << firstDifference(pixels(canvas_.surface()), whole_);
}

TEST_F(SdlKeptPicture, RedrawAllKeepsNothing) {
  canvas_.world().setKeepStill(false);
  canvas_.drawCalls([&](Painter& p) {
    EXPECT_FALSE(p.keepBegin());
    frame(p);
    EXPECT_FALSE(p.showKept(kWhole));
  });
  EXPECT_EQ(pixels(canvas_.surface()), whole_);
}

}  // namespace
}  // namespace bah
