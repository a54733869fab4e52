// What stood still is drawn once into the painter's kept picture and shown
// again: every frame must come out exactly as when everything is drawn anew.
// A small compositing painter stands in for a renderer (blending in floats,
// so any item taken out of its order shows), over the whole game played by
// the autoplay and over the idle menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "engine/draw_list.hpp"
#include "engine/sprite_layout.hpp"

namespace bah::test {
namespace {

struct Pixel {
  float r = 0, g = 0, b = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

// Paints every primitive as flat colour over the pixels whose centres it
// covers: a picture's colour comes from its name, so two pictures differ.
class Canvas final : public Painter {
 public:
  Canvas(int w, int h) : w_(w), h_(h), screen_(static_cast<std::size_t>(w * h)), kept_(screen_) {}

  const std::vector<Pixel>& screen() const { return screen_; }
  int keeps = 0, mends = 0, shows = 0;
  bool loseKept = false;  // the next showKept finds the kept picture gone

  bool keepsPictures() const override { return true; }
  bool keepBegin() override {
    ++keeps;
    into_ = &kept_;
    return true;
  }
  bool keepMend() override {
    ++mends;
    into_ = &kept_;
    return true;
  }
  void keepEnd() override { into_ = &screen_; }
  bool showKept(const PixelBox& b) override {
    if (loseKept) {
      loseKept = false;
      return false;
    }
    if (b == PixelBox{0, 0, w_, h_}) {
      ++shows;
      screen_ = kept_;
      return true;
    }
    ++parts;
    partArea += long{b.w} * b.h;
    for (int y = b.y; y < b.y + b.h; ++y)
      for (int x = b.x; x < b.x + b.w; ++x) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
        screen_[at] = kept_[at];
      }
    return true;
  }
  // Like a canvas, the screen holds its pixels from frame to frame.
  bool holdsTarget = false;
  int parts = 0;      // boxes of the kept picture shown
  long partArea = 0;  // and their pixels
  bool keepsTarget() const override { return holdsTarget; }
  // Like a GPU's scissor: a cut changes no pixel inside it.
  bool cuts = false;
  bool clipsExactly() const override { return cuts; }
  // Like a canvas: exact only cut across the whole width, through upright
  // pictures. A cut it would not make exactly is counted.
  bool rows = false;
  int badCuts = 0;
  bool cutsInRows() const override { return rows; }
  void clip(const PixelBox* box) override {
    clip_ = box ? *box : PixelBox{0, 0, w_, h_};
    if (rows && (clip_.x != 0 || clip_.w != w_)) ++badCuts;
  }

  void clear() override {
    for (int y = clip_.y; y < clip_.y + clip_.h; ++y)
      std::fill_n(into_->begin() + std::ptrdiff_t{y} * w_ + clip_.x, clip_.w, Pixel{0.1f, 0.2f, 0.3f});
  }
  std::vector<std::string> missing;  // pictures not there yet
  bool usePicture(std::string_view name, float& width, float& height) override {
    if (std::find(missing.begin(), missing.end(), name) != missing.end()) return false;
    const std::size_t h = std::hash<std::string_view>{}(name);
    picture_ = {static_cast<float>(h & 255) / 255, static_cast<float>((h >> 8) & 255) / 255,
                static_cast<float>((h >> 16) & 255) / 255};
    width = height = 64;
    return true;
  }
  bool rasterAt(float) override { return true; }
  void pictureQuad(const ScreenAffine& a, const SpriteQuad& q, Color tint) override {
    fill(a, q.x0, q.y0, q.x1, q.y1, {picture_.r * tint.r, picture_.g * tint.g, picture_.b * tint.b}, tint.a * 0.7f,
         a.m01 == 0 && a.m10 == 0);
  }
  void text(const ScreenAffine& a, const Text& t) override {
    const float hw = t.wrapWidth > 0 ? t.wrapWidth / 2 : t.height * static_cast<float>(t.text.size()) / 4;
    fill(a, -hw, -t.height / 2, hw, t.height / 2, {t.color.r, t.color.g, t.color.b}, t.color.a * 0.5f, false);
  }
  void box(float x, float y, float w, float h, Color c) override {
    fill({1, 0, 0, 1, 0, 0}, x, y, x + w, y + h, {c.r, c.g, c.b}, c.a);
  }
  void bar(float cx, float cy, float length, float thickness, float, Color c) override {
    box(cx - length / 2, cy - thickness / 2, length, thickness, c);
  }
  void label(std::string_view, float cx, float cy, float px, Color c) override {
    box(cx - px, cy - px / 2, 2 * px, px, c);
  }

 private:
  // The local rectangle under `a`, blended over the pixels whose centres it
  // holds; `cuttable` where a painter that cuts in rows may cut it.
  void fill(const ScreenAffine& a, float x0, float y0, float x1, float y1, Pixel c, float alpha, bool cuttable = true) {
    const float det = a.m00 * a.m11 - a.m01 * a.m10;
    if (std::abs(det) < 1e-12f) return;
    float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
    for (const float x : {x0, x1})
      for (const float y : {y0, y1}) {
        float px = 0, py = 0;
        a.apply(x, y, px, py);
        bx0 = std::min(bx0, px), bx1 = std::max(bx1, px), by0 = std::min(by0, py), by1 = std::max(by1, py);
      }
    const int cx0 = std::max(clip_.x, static_cast<int>(std::floor(bx0))),
              cx1 = std::min(clip_.x + clip_.w, static_cast<int>(std::ceil(bx1)));
    const int cy0 = std::max(clip_.y, static_cast<int>(std::floor(by0))),
              cy1 = std::min(clip_.y + clip_.h, static_cast<int>(std::ceil(by1)));
    // The target's own edges cut nothing.
    const bool cutAbove = by0 < static_cast<float>(clip_.y) && clip_.y > 0,
               cutBelow = by1 > static_cast<float>(clip_.y + clip_.h) && clip_.y + clip_.h < h_;
    if (rows && !cuttable && cy0 < cy1 && (cutAbove || cutBelow)) ++badCuts;
    for (int py = cy0; py < cy1; ++py)
      for (int px = cx0; px < cx1; ++px) {
        const float sx = static_cast<float>(px) + 0.5f - a.tx, sy = static_cast<float>(py) + 0.5f - a.ty;
        const float lx = (a.m11 * sx - a.m01 * sy) / det, ly = (-a.m10 * sx + a.m00 * sy) / det;
        if (lx < std::min(x0, x1) || lx > std::max(x0, x1) || ly < std::min(y0, y1) || ly > std::max(y0, y1)) continue;
        Pixel& d = (*into_)[static_cast<std::size_t>(py) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(px)];
        d = {d.r + (c.r - d.r) * alpha, d.g + (c.g - d.g) * alpha, d.b + (c.b - d.b) * alpha};
      }
  }

  int w_, h_;
  std::vector<Pixel> screen_, kept_;
  std::vector<Pixel>* into_ = &screen_;
  Pixel picture_;
  PixelBox clip_{0, 0, w_, h_};
};

// The same frame painted five ways: through the kept picture; through it
// with only what changed painted over last frame's pixels, whole items, cut
// at the boxes' edges, or cut only in rows; and anew.
struct Ways {
  explicit Ways(Viewport target)
      : target(target),
        kept(target.width, target.height),
        patched(target.width, target.height),
        cut(target.width, target.height),
        rows(target.width, target.height),
        anew(target.width, target.height) {
    fresh.keepStill = false;
    patched.holdsTarget = cut.holdsTarget = cut.cuts = rows.holdsTarget = rows.rows = true;
  }
  // False and one failure when they differ.
  bool draw(Engine& e, const char* where) {
    drawFrame(e, target, kept, keptScratch);
    drawFrame(e, target, patched, patchedScratch);
    drawFrame(e, target, cut, cutScratch);
    drawFrame(e, target, rows, rowsScratch);
    drawFrame(e, target, anew, fresh);
    ++frames;
    keptItems += keptScratch.keptItems;
    if (patchedScratch.patches >= 0) ++patchedFrames;
    if (cutScratch.patches >= 0) ++cutFrames;
    const bool same = kept.screen() == anew.screen(), patchSame = patched.screen() == anew.screen(),
               cutSame = cut.screen() == anew.screen(), rowsSame = rows.screen() == anew.screen();
    if (same && patchSame && cutSame && rowsSame) return true;
    ADD_FAILURE() << where << ": scene " << e.sceneIndex() << " at " << e.gameTime() << " s differs"
                  << (same ? "" : " kept") << (patchSame ? "" : " patched") << (cutSame ? "" : " cut")
                  << (rowsSame ? "" : " rows");
    return false;
  }
  Viewport target;
  Canvas kept, patched, cut, rows, anew;
  FrameScratch keptScratch, patchedScratch, cutScratch, rowsScratch, fresh;
  long frames = 0, keptItems = 0, patchedFrames = 0, cutFrames = 0;
};

TEST(KeptPicture, TheWholeGameLooksTheSameAsDrawnAnewEveryFrame) {
  struct Case {
    const char* name;
    bool sloppy;
    Viewport screen;
  };
  const Case cases[] = {{"tidy at 16:9", false, {1280, 720}}, {"sloppy at 4:3", true, {1024, 768}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    plugInAds(h.engine(), std::make_unique<AdsSim>(AdsSimSettings{}));
    h.engine().setViewport(c.screen);
    ASSERT_TRUE(h.engine().loadScene(0));
    Autoplay bot(h.engine(), {.end = Autoplay::End::stay, .sloppy = c.sloppy, .seed = 3});
    // Small, so that a game's worth of frames is quick; every item still lands on its own pixels.
    Ways two({c.screen.width / 16, c.screen.height / 16});
    while (!bot.done() && bot.stuck().empty() && h.engine().gameTime() < 900) {
      bot.beforeFrame();
      h.frames(1);
      if (!two.draw(h.engine(), c.name)) break;
      // The ads remember where they were drawn last, for a tap on the close
      // button: as big as the screen the autoplay taps on.
      h.engine().service<AdsSdk>()->onScreen(h.engine().viewport());
    }
    EXPECT_TRUE(bot.done()) << bot.stuck();
    // Most frames show a kept picture rather than drawing all of it.
    EXPECT_GT(two.kept.shows, two.frames / 2);
    EXPECT_LT(two.kept.keeps, two.frames / 4);
    EXPECT_GT(two.keptItems, two.frames * 3);
    // Over a held screen many of those paint only round what changed, even
    // this small (where a box's margin is a good part of the screen).
    EXPECT_GT(two.patchedFrames, two.kept.shows / 3);
    EXPECT_GE(two.cutFrames, two.patchedFrames) << "cut boxes are smaller, so never fall back more often";
    // Cut, what settles or starts to move mends the kept picture in its box
    // instead of drawing it all again.
    EXPECT_GT(two.cut.mends, 0);
    EXPECT_LT(two.cut.keeps, two.patched.keeps - two.cut.mends / 2);
    // Cut only in rows, it mends in bands, never cutting what it may not.
    EXPECT_GT(two.rows.mends, 0);
    EXPECT_EQ(two.rows.badCuts, 0);
    EXPECT_LT(two.rows.keeps, two.patched.keeps);
  }
}

TEST(KeptPicture, TheIdleMenuKeepsItsStillLayersOnceAndRedrawsWhenLost) {
  Harness h;
  plugInAds(h.engine(), std::make_unique<AdsSim>(AdsSimSettings{}));
  ASSERT_TRUE(h.engine().loadScene(0));
  Ways two({640, 360});
  for (int i = 0; i < 360; ++i) {  // the intro, then a second at rest
    h.frames(1);
    ASSERT_TRUE(two.draw(h.engine(), "intro"));
  }
  const int keeps = two.kept.keeps, shows = two.patched.shows, parts = two.patched.parts, cutShows = two.cut.shows;
  const long area = two.patched.partArea, cutArea = two.cut.partArea;
  for (int i = 0; i < 120; ++i) {
    h.frames(1);
    ASSERT_TRUE(two.draw(h.engine(), "at rest"));
  }
  EXPECT_EQ(two.kept.keeps, keeps) << "at rest the kept picture is drawn no more";
  EXPECT_EQ(two.patched.shows, shows) << "at rest it is shown only in the boxes that change";
  EXPECT_GT(two.patched.parts, parts + 120);
  EXPECT_EQ(two.cut.shows, cutShows);
  EXPECT_LT(two.cut.partArea - cutArea, (two.patched.partArea - area) * 3 / 4)
      << "cut, what a moving item passes is painted only where it passes";

  two.kept.loseKept = two.patched.loseKept = two.cut.loseKept = true;
  h.frames(1);
  EXPECT_TRUE(two.draw(h.engine(), "lost"));
  EXPECT_EQ(two.kept.keeps, keeps + 1) << "a lost picture is drawn again at once";

  // Another target size: the kept picture is drawn again at that size; once
  // more at most, for an item that rested at first and then moved (the play
  // button's pulse), which waits a second from then on.
  Ways bigger({960, 540});
  for (int i = 0; i < 90; ++i) {
    h.frames(1);
    EXPECT_TRUE(bigger.draw(h.engine(), "bigger"));
  }
  EXPECT_GE(bigger.kept.keeps, 1);
  EXPECT_LE(bigger.kept.keeps, 2);
}

// An item the same since it appeared is kept after a few frames, so a
// scene's backdrop is not drawn anew all through its first second; one that
// has moved waits a second of standing still. A picture arriving is not a
// move, nor is the camera panning.
TEST(KeptPicture, WhatStoodStillSinceItAppearedIsKeptSoonWhatMovedWaitsASecond) {
  Harness h;
  World& w = h.world();
  const auto make = [&](const char* picture, float x) {
    Object* o = w.get(w.create(picture));
    o->position = {x, 0, 0};
    o->sprite = Sprite{};
    o->sprite->picture = picture;
    o->sprite->size = {1.2f, 1.2f};
    return o;
  };
  make("backdrop.svg", -4);
  Object* mover = make("mover.svg", 0);
  make("late.svg", 4);
  Ways two({320, 180});
  const auto setMissing = [&](const std::vector<std::string>& names) {
    for (Canvas* c : {&two.kept, &two.patched, &two.cut, &two.rows, &two.anew}) c->missing = names;
  };
  setMissing({"late.svg"});  // as a page whose picture is still loading
  int frame = 0;
  const auto keptAfter = [&](int frames) {
    for (int i = 0; i < frames; ++i, ++frame) {
      h.frames(1);
      if (!two.draw(h.engine(), "frames")) break;
    }
    return two.keptScratch.keptItems;
  };
  EXPECT_EQ(keptAfter(5), 0) << "nothing is kept on its first frames";
  EXPECT_EQ(keptAfter(3), 3) << "all three, unchanged since they appeared (the late one paints nothing yet)";
  setMissing({});
  EXPECT_EQ(keptAfter(1), 2) << "the late picture arrived: it paints otherwise";
  EXPECT_EQ(keptAfter(7), 3) << "and is kept again as soon: that was no move";

  mover->position.x += 0.5f;
  EXPECT_EQ(keptAfter(1), 2) << "the mover moved";
  EXPECT_EQ(keptAfter(55), 2) << "and waits a second";
  EXPECT_EQ(keptAfter(10), 3);

  // A pan moves everything on the screen, but nothing moved for it.
  Object* camera = w.get(w.create("stageCamera"));
  for (int i = 0; i < 10; ++i) {
    camera->position.x += 0.05f;
    keptAfter(1);
  }
  EXPECT_EQ(two.keptScratch.keptItems, 0) << "while the camera pans";
  EXPECT_EQ(keptAfter(8), 2) << "kept as soon as it stops; the mover, which moved before, waits its second";
}

// Two still items that overlap trade places in the order without moving:
// the kept picture is mended where they cross, and the screen with it.
TEST(KeptPicture, StillItemsTradingPlacesAreMendedOnTheScreenToo) {
  Harness h;
  ASSERT_TRUE(h.engine().loadScene(0));
  World& w = h.world();
  const auto make = [&](const char* picture, float x, int order) {
    Object* o = w.get(w.create(picture));
    o->position = {x, 2.6f, 0};  // in the sky, clear of what moves on the menu
    o->sprite = Sprite{};
    o->sprite->picture = picture;
    o->sprite->size = {1.2f, 1.2f};
    o->sprite->order = order;
    return o;
  };
  Object* a = make("a.svg", -2, 700);
  Object* b = make("b.svg", -1.5f, 701);
  Ways two({320, 180});
  for (int i = 0; i < 360; ++i) {
    h.frames(1);
    ASSERT_TRUE(two.draw(h.engine(), "settling"));
  }
  const int mends = two.cut.mends;
  std::swap(a->sprite->order, b->sprite->order);
  h.frames(1);
  EXPECT_TRUE(two.draw(h.engine(), "traded"));
  EXPECT_EQ(two.cut.mends, mends + 1);
}

}  // namespace
}  // namespace bah::test
