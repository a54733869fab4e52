// The SDL renderer as the screenshots show it: the fixture scene drawn by the
// software renderer, saved as PNG, read back and looked at in a few places.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include <unistd.h>

#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "app/windowed.hpp"
#include "backends/sdl/offscreen.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

const std::string kFixture = std::string(BAH_FIXTURES_DIR) + "/sdl";

struct Rgb {
  int r, g, b;
};

constexpr Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};
constexpr Rgb kBackdrop{237, 230, 204};  // "backdrop": white tinted 0.93, 0.9, 0.8
constexpr Rgb kHalfRed{246, 115, 102};   // red at alpha 0.5 over the backdrop

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 4) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r
                                       << ", " << want.g << ", " << want.b << ")";
}

// A PNG as the screenshot writer wrote it, in RGBA32.
class Png {
 public:
  explicit Png(const std::string& path) {
    if (SDL_Surface* s = IMG_Load(path.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(s);
    }
  }
  ~Png() { SDL_FreeSurface(surface_); }
  bool ok() const { return surface_ != nullptr; }
  int w() const { return surface_->w; }
  int h() const { return surface_->h; }
  Rgb at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                     4 * static_cast<std::ptrdiff_t>(x);
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

class SdlRender : public ::testing::Test {
 protected:
  void load(int w, int h) {
    h_.engine().setViewport({w, h});
    ASSERT_TRUE(h_.engine().loadScene(0)) << ::testing::PrintToString(h_.errors());
    writer_ = makeScreenshotWriter(h_.engine(), w, h);
    ASSERT_NE(writer_, nullptr);
  }
  std::unique_ptr<Png> shoot() {
    // CTest runs tests side by side: the name is this process's own.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->name()) + "_" + std::to_string(getpid()) + "_" + std::to_string(shots_++);
    for (char& c : name)
      if (c == '/') c = '_';
    const std::string path = ::testing::TempDir() + "bah_sdl_render_" + name + ".png";
    EXPECT_TRUE(writer_->write(path));
    auto png = std::make_unique<Png>(path);
    std::remove(path.c_str());
    EXPECT_TRUE(png->ok()) << path;
    return png;
  }
  // The pixel where the engine maps this world point.
  static Rgb at(const Png& png, Engine& e, float x, float y) {
    const Vec2 s = e.worldToScreen({x, y, 0});
    return png.at(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
  }

  test::Harness h_{kFixture, false};
  std::unique_ptr<ScreenshotWriter> writer_;
  int shots_ = 0;
};

struct Look {
  const char* what;
  float x, y;
  Rgb want;
};

// Every point sits well inside its shape; the layout is in scenes/stage.json.
constexpr Look kLooks[] = {
    {"higher order draws over lower, whatever the scene order", -5.2f, 2.6f, kRed},
    {"equal order: the later object draws on top", -3.8f, 2.6f, kRed},
    {"colour tints a white picture", -2.4f, 2.6f, kGreen},
    {"alpha 0 shows what is behind", -1.0f, 2.6f, kBackdrop},
    {"alpha 0.5 blends with what is behind", 0.4f, 2.6f, kHalfRed},
    {"an inactive object is not drawn", 1.8f, 2.6f, kBackdrop},
    {"a child of an inactive parent is not drawn", 3.2f, 2.6f, kBackdrop},
    {"the parent's quarter turn stands the child's bar up", -5.2f, 1.5f, kRed},
    {"the bar does not lie where it would unturned", -4.2f, 0.4f, kBackdrop},
    {"the parent's scale applies before its turn: the bar is thick", -4.98f, 1.5f, kRed},
    {"the parent's wide scale stretches the child", -0.8f, 0.4f, kBlue},
    {"the parent's flat scale squashes the child", -1.6f, 0.8f, kBackdrop},
    {"3-slice: left end", 0.62f, 0.4f, kRed},
    {"3-slice: the end keeps its width, the middle stretches", 1.1f, 0.4f, kGreen},
    {"3-slice: right end", 5.38f, 0.4f, kBlue},
    {"tiled: first picture, left half", -5.35f, -1.4f, kRed},
    {"tiled: first picture, right half", -4.85f, -1.4f, kBlue},
    {"tiled: second picture, left half", -4.35f, -1.4f, kRed},
    {"tiled: second picture, right half", -3.85f, -1.4f, kBlue},
    {"offset a quarter picture: starts a quarter into the red half", -2.7f, -1.4f, kRed},
    {"offset a quarter picture: then the blue half", -2.3f, -1.4f, kBlue},
    {"offset a quarter picture: second picture's blue half", -1.3f, -1.4f, kBlue},
    {"offset a quarter picture: wraps into a third picture", -0.9f, -1.4f, kRed},
    {"a stretched picture scrolls too: red quarter", 0.22f, -1.4f, kRed},
    {"a stretched picture scrolls too: blue middle", 0.6f, -1.4f, kBlue},
    {"a stretched picture scrolls too: wraps to red", 0.98f, -1.4f, kRed},
    {"pivot at the top-left corner: inside", 2.5f, -1.4f, kRed},
    {"pivot at the top-left corner: nothing left of it", 1.8f, -1.4f, kBackdrop},
    {"pivot at the top-left corner: nothing above it", 2.5f, -0.75f, kBackdrop},
};

struct Screen {
  const char* name;
  int w, h;
  Vec3 camera;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

class SdlRenderAt : public SdlRender, public ::testing::WithParamInterface<Screen> {};

TEST_P(SdlRenderAt, ShowsEachRuleWhereTheEngineMapsIt) {
  const Screen s = GetParam();
  load(s.w, s.h);
  h_.obj("stageCamera")->position = s.camera;
  auto png = shoot();
  ASSERT_TRUE(png->ok());
  ASSERT_EQ(png->w(), s.w);
  ASSERT_EQ(png->h(), s.h);
  for (const Look& l : kLooks) EXPECT_TRUE(near(at(*png, h_.engine(), l.x, l.y), l.want)) << l.what;
  EXPECT_TRUE(h_.errors().empty()) << ::testing::PrintToString(h_.errors());
}

INSTANTIATE_TEST_SUITE_P(Screens, SdlRenderAt,
                         ::testing::Values(Screen{"reference", 1280, 720, {}},
                                           Screen{"half_size_moved_camera", 640, 360, {0.5f, -0.3f, 0}},
                                           Screen{"wider_than_16_9", 1600, 720, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlRender, TextIsDrawnCentredOnItsObjectOverItsSprite) {
  load(1280, 720);
  auto png = shoot();
  ASSERT_TRUE(png->ok());
  // Dark pixels within `half` pixels of a world point, and their mean x.
  auto ink = [&](Vec3 at, int half, double& meanX) {
    const Vec2 c = h_.engine().worldToScreen(at);
    long dark = 0;
    double sx = 0;
    for (int y = static_cast<int>(c.y) - half; y < static_cast<int>(c.y) + half; ++y)
      for (int x = static_cast<int>(c.x) - half; x < static_cast<int>(c.x) + half; ++x) {
        const Rgb p = png->at(x, y);
        if (p.r < 90 && p.g < 90 && p.b < 90) ++dark, sx += x;
      }
    meanX = dark ? sx / static_cast<double>(dark) : -1;
    return dark;
  };
  double meanX;
  // "label": dark "Hi!" 0.8 high at (5.0, 2.6); 100 px a unit here.
  ASSERT_GT(ink({5.0f, 2.6f, 0}, 90, meanX), 600) << "no glyphs where the text should be";
  EXPECT_NEAR(meanX, h_.engine().worldToScreen({5.0f, 2.6f, 0}).x, 15) << "text not centred on its object";
  // "tag": a black "A" on its own light blue sprite of the same order.
  EXPECT_GT(ink({5.95f, -2.9f, 0}, 35, meanX), 150) << "the sprite covered its own text";
  EXPECT_EQ(ink({-1.0f, 2.6f, 0}, 45, meanX), 0) << "ink where no text is";
}

TEST_F(SdlRender, ParticlesDrawAtTheirEmitterOrder) {
  load(1280, 720);
  Engine& e = h_.engine();
  e.startParticles(h_.find("fx"));  // one blue dot at least 0.42 across, over "under" (red, order 0)
  struct Case {
    const char* what;
    int order;
    Rgb centre;
  };
  for (const Case& c :
       {Case{"emitter order 5 draws over the sprite", 5, kBlue}, Case{"emitter order -1 draws under it", -1, kRed}}) {
    h_.obj("fx")->particles->order = c.order;
    auto png = shoot();
    ASSERT_TRUE(png->ok());
    EXPECT_TRUE(near(at(*png, e, 4.8f, -1.4f), c.centre)) << c.what;
    EXPECT_TRUE(near(at(*png, e, 4.8f + 0.45f, -1.4f), kRed)) << c.what << ": beside the dot";
  }
}

TEST_F(SdlRender, ABadPictureIsReportedOnceAndDrawsNothing) {
  load(1280, 720);
  struct Case {
    const char* object;
    const char* picture;
    float x, y;
  };
  const Case cases[] = {{"tinted", "nope.svg", -2.4f, 2.6f},
                        {"tieSecond", "broken.svg", -3.8f, 2.6f},
                        {"redHigh", "../../../../etc/passwd", -5.2f, 2.6f}};
  for (const Case& c : cases) h_.obj(c.object)->sprite->picture = c.picture;
  // "tieFirst" (blue) stays under the broken one, "blueLow" under the one outside.
  const Rgb under[] = {kBackdrop, kBlue, kBlue};
  for (int round = 0; round < 3; ++round) {
    auto png = shoot();
    ASSERT_TRUE(png->ok());
    for (std::size_t i = 0; i < std::size(cases); ++i)
      EXPECT_TRUE(near(at(*png, h_.engine(), cases[i].x, cases[i].y), under[i])) << cases[i].picture;
  }
  const auto errors = h_.errors();
  for (const Case& c : cases) {
    int lines = 0;
    for (const auto& line : errors) lines += line.find(c.picture) != std::string::npos;
    EXPECT_EQ(lines, 1) << c.picture << " in " << ::testing::PrintToString(errors);
  }
  EXPECT_EQ(errors.size(), std::size(cases));
}

TEST_F(SdlRender, ASteadyFrameMakesNoNewTextures) {
  load(1280, 720);
  Offscreen canvas(h_.engine(), 1280, 720);
  ASSERT_TRUE(canvas.ok());
  canvas.draw();
  const std::size_t textures = canvas.world().pictures().textureCount();
  EXPECT_GT(textures, 5u);
  for (int i = 0; i < 3; ++i) canvas.draw();
  EXPECT_EQ(canvas.world().pictures().textureCount(), textures);
}

TEST_F(SdlRender, ANewScenesFirstFrameLetsGoOfTheLastScenesPictures) {
  load(1280, 720);
  Offscreen canvas(h_.engine(), 1280, 720);
  ASSERT_TRUE(canvas.ok());
  canvas.draw();
  ASSERT_TRUE(h_.engine().loadScene(2)) << ::testing::PrintToString(h_.errors());
  canvas.draw();
  Offscreen fresh(h_.engine(), 1280, 720);
  fresh.draw();
  EXPECT_EQ(canvas.world().pictures().textureCount(), fresh.world().pictures().textureCount());
  EXPECT_GT(fresh.world().pictures().textureCount(), 0u);
}

// The simulated ads as the overlay lays them out: a full-screen ad hides the
// game whole, and the close button shows its cross where the tap is taken.
TEST_F(SdlRender, FullScreenAdCoversTheGameAndCrossesItsCloseButton) {
  load(1280, 720);
  auto owned = std::make_unique<AdsSim>(AdsSimSettings{.latency = 0});
  AdsSim& sim = *owned;
  plugInAds(h_.engine(), std::move(owned));
  sim.initialize({});
  sim.update(1.0 / 60);
  auto ad = sim.createInterstitial("unit");
  ad->load({});
  sim.update(1.0 / 60);
  ad->show();
  ASSERT_TRUE(sim.blocksGame());
  auto png = shoot();
  ASSERT_TRUE(png->ok());
  constexpr Rgb kAdBack{38, 44, 64}, kClose{232, 65, 60}, kWhite{255, 255, 255};
  EXPECT_TRUE(near(png->at(20, 700), kAdBack));
  EXPECT_TRUE(near(png->at(640, 500), kAdBack));
  const ScreenRect r = sim.onScreen({1280, 720}).closeRect;
  const int cx = static_cast<int>(r.x + r.w / 2), cy = static_cast<int>(r.y + r.h / 2);
  EXPECT_TRUE(near(png->at(cx, cy), kWhite)) << "the cross's middle";
  EXPECT_TRUE(near(png->at(cx, static_cast<int>(r.y + r.h * 0.1f)), kClose)) << "the button between the bars";
  const int d = static_cast<int>(std::min(r.w, r.h) * 0.15f);
  EXPECT_TRUE(near(png->at(cx + d, cy + d), kWhite)) << "a bar runs corner to corner";
  EXPECT_TRUE(near(png->at(cx - d, cy + d), kWhite)) << "so does the other";
}

// Under the grown-ups' gate (order 900 up) the test banner lies under its
// shade like the rest of the game; with safe controls off it stays on top.
TEST_F(SdlRender, BannerGoesUnderTheGatesShade) {
  for (const bool safe : {true, false}) {
    SCOPED_TRACE(safe ? "safe controls on" : "safe controls off");
    test::Harness h(kFixture, false);
    h.engine().setViewport({1280, 720});
    ASSERT_TRUE(h.engine().loadScene(0));
    if (!safe) h.engine().settings().setInt(kSafeControlsSetting, 0);
    auto owned = std::make_unique<AdsSim>(AdsSimSettings{.latency = 0});
    AdsSim& sim = *owned;
    plugInAds(h.engine(), std::move(owned));
    sim.initialize({});
    sim.update(1.0 / 60);
    auto banner = sim.createBanner("unit", AdSize::smartBanner, AdPosition::top);
    banner->load({});
    sim.update(1.0 / 60);
    ASSERT_TRUE(sim.onScreen({1280, 720}).banner);
    // A shade of the gate's order over the top strip, where the banner is.
    Object* shade = h.obj("redHigh");
    shade->position = {0, 3.3f, 0};
    shade->sprite->size = {14, 1};
    shade->sprite->order = 900;
    auto writer = makeScreenshotWriter(h.engine(), 1280, 720);
    ASSERT_NE(writer, nullptr);
    const std::string path = ::testing::TempDir() + "bah_sdl_banner_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(writer->write(path));
    Png png(path);
    std::remove(path.c_str());
    ASSERT_TRUE(png.ok());
    EXPECT_TRUE(near(png.at(100, 20), safe ? kRed : Rgb{255, 255, 255}));
  }
}

// WCAG relative luminance and contrast ratio of two sRGB colours.
double luminance(Rgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The finale's words over its sky, as the screenshot shows them: the
// letters' edge stands out from every sky pixel round the words, and the
// letters from their edge, by at least 3:1.
TEST(SdlRenderFinale, WordsReadOnTheSky) {
  struct Case {
    const char* name;
    int w, h;
  };
  for (const Case& c :
       {Case{"16:9", 1280, 720}, Case{"4:3", 1024, 768}, Case{"square", 720, 720}, Case{"21:9", 2560, 1080}}) {
    SCOPED_TRACE(c.name);
    test::Harness h;
    h.engine().setViewport({c.w, c.h});
    ASSERT_TRUE(h.engine().loadScene(11));
    h.seconds(3);  // before the confetti
    const Object* cheer = h.obj("cheer");
    ASSERT_TRUE(cheer && cheer->text);
    auto writer = makeScreenshotWriter(h.engine(), c.w, c.h);
    ASSERT_NE(writer, nullptr);
    const std::string path = ::testing::TempDir() + "bah_sdl_cheer_" + std::to_string(getpid()) + ".png";
    ASSERT_TRUE(writer->write(path));
    Png png(path);
    std::remove(path.c_str());
    ASSERT_TRUE(png.ok());
    const Vec3 at = h.pos("cheer");
    const float half = cheer->text->height * 0.5f;
    auto pixel = [&](float x, float y) {
      const Vec2 s = h.engine().worldToScreen({x, y, 0});
      return png.at(std::clamp(static_cast<int>(s.x), 0, c.w - 1), std::clamp(static_cast<int>(s.y), 0, c.h - 1));
    };
    // The edge: the darkest pixel among the words; the letters: the lightest.
    Rgb edge{255, 255, 255}, fill{0, 0, 0};
    for (float x = at.x - 4; x <= at.x + 4; x += 0.01f)
      for (float y = at.y - half; y <= at.y + half; y += 0.01f) {
        const Rgb p = pixel(x, y);
        if (luminance(p) < luminance(edge)) edge = p;
        if (luminance(p) > luminance(fill)) fill = p;
      }
    // The sky round the words: rows above and below them, and beside them.
    double worstSky = 1e9, oldSky = 1e9;
    for (float x = at.x - 4; x <= at.x + 4; x += 0.05f)
      for (float y : {at.y + half + 0.15f, at.y - half - 0.15f}) {
        worstSky = std::min(worstSky, contrast(edge, pixel(x, y)));
        oldSky = std::min(oldSky, contrast(fill, pixel(x, y)));
      }
    std::printf("%s: edge on sky %.2f:1, letters on edge %.2f:1, letters on sky %.2f:1\n", c.name, worstSky,
                contrast(fill, edge), oldSky);
    EXPECT_GE(worstSky, 3.0);
    EXPECT_GE(contrast(fill, edge), 3.0);
  }
}

}  // namespace
}  // namespace bah
