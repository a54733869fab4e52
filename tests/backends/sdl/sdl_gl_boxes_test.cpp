// The window's path where the GPU is the CPU (Mesa's llvmpipe): only the
// boxes that changed are painted, cut at their edges by GL's scissor, over a
// back buffer that is never swapped away. Every frame read back from that
// window must be the same frame drawn whole in another, to one level per
// channel: the kept picture is a texture, and GL interpolates a quad drawn
// into it a hair apart from one drawn on the window (a few pixels a frame,
// by one; drawn the same way up, not by the 133 of an edge rounded the other
// way). Needs
// an X display with GL: ctest runs it under xvfb-run (gl_window_boxes);
// elsewhere it is skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/autoplay.hpp"
#include "backends/sdl/box_presenter.hpp"
#include "backends/sdl/renderer.hpp"
#include "common/harness.hpp"

namespace bah {
namespace {

struct GlWindow {
  int w, h;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  GlWindow(int width, int height) : w(width), h(height) {
    window = SDL_CreateWindow("boxes", 0, 0, w, h, 0);
    if (window) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  }
  ~GlWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
  }
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  // The back buffer as drawn, before it is shown.
  std::vector<Uint32> pixels() const {
    std::vector<Uint32> p(static_cast<std::size_t>(w * h));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), w * 4);
    return p;
  }
};

struct Difference {
  long pixels = 0;
  int worst = 0, x = -1, y = -1;
};

Difference difference(const std::vector<Uint32>& a, const std::vector<Uint32>& b, int width) {
  Difference d;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (d.pixels++ == 0) d.x = static_cast<int>(i % width), d.y = static_cast<int>(i / width);
    for (int shift = 0; shift < 24; shift += 8)
      d.worst = std::max(d.worst,
                         std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255)));
  }
  return d;
}

TEST(SdlGlBoxes, EveryFrameIsTheFrameDrawnWholeToOneLevel) {
  if (!std::getenv("BAH_GL_WINDOW")) GTEST_SKIP() << "no GL display (run by ctest's gl_window_boxes)";
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  struct Shape {
    const char* name;
    int w, h;
  };
  // Two heights: the kept picture is drawn upside down, so its clip is turned by the height.
  for (const Shape& shape : {Shape{"16:9", 640, 360}, Shape{"4:3", 512, 384}}) {
    SCOPED_TRACE(shape.name);
    test::Harness h;
    h.engine().setViewport({shape.w, shape.h});
    GlWindow boxesWindow(shape.w, shape.h), wholeWindow(shape.w, shape.h);
    ASSERT_TRUE(boxesWindow.renderer && wholeWindow.renderer) << SDL_GetError();
    std::unique_ptr<BoxPresenter> presenter = BoxPresenter::forWindow(boxesWindow.window, boxesWindow.renderer);
    ASSERT_TRUE(presenter) << "no GLX_MESA_copy_sub_buffer";
    WorldRenderer boxes(boxesWindow.renderer, h.engine()), whole(wholeWindow.renderer, h.engine());
    boxes.presentBy(std::move(presenter));
    whole.setKeepStill(false);

    struct Play {
      const char* name;
      int scene, frames;
      bool autoplay;
    };
    // The menu's intro and rest (the sun, the rocking title, the pulsing
    // button); a building scene played, pieces dragged over still layers.
    for (const Play& play : {Play{"menu", 0, 420, false}, Play{"scene 1 played", 1, 360, true}}) {
      SCOPED_TRACE(play.name);
      ASSERT_TRUE(h.engine().loadScene(play.scene));
      Autoplay bot(h.engine(), {.end = Autoplay::End::stay, .seed = 3});
      int patched = 0, mended = 0, differing = 0, worst = 0;
      long mostPixels = 0;
      for (int f = 0; f < play.frames; ++f) {
        SDL_PumpEvents();
        if (play.autoplay) bot.beforeFrame();
        h.frames(1);
        boxes.draw({shape.w, shape.h});
        whole.draw({shape.w, shape.h});
        patched += boxes.stats().patches >= 0;
        mended += boxes.stats().mended >= 0;
        const Difference d = difference(boxesWindow.pixels(), wholeWindow.pixels(), shape.w);
        worst = std::max(worst, d.worst);
        mostPixels = std::max(mostPixels, d.pixels);
        if (d.worst > 1 && ++differing <= 3)
          ADD_FAILURE() << "frame " << f << " (" << boxes.stats().patches << " boxes): " << d.pixels
                        << " pixels differ, by up to " << d.worst << ", first at (" << d.x << ", " << d.y << ")";
        boxes.present();
        whole.present();
      }
      EXPECT_EQ(differing, 0);
      std::printf("%s, %s: up to %ld pixels of a frame differ, by up to %d\n", shape.name, play.name, mostPixels,
                  worst);
      EXPECT_GT(patched, play.frames / 3) << "most frames paint only their boxes";
      EXPECT_GT(mended, 0) << "what settles or starts to move mends the kept picture";
      std::printf("%s, %s: %d frames of %d in boxes, %d mended the kept picture\n", shape.name, play.name, patched,
                  play.frames, mended);
    }
    EXPECT_TRUE(h.errors().empty()) << ::testing::PrintToString(h.errors());
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace bah
