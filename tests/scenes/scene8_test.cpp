#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "common/harness.hpp"
#include "common/scene_checks.hpp"
#include "interaction/drag.hpp"
#include "scenes/scene8.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;
constexpr double kSwing = 35.0 / 125.0;  // seconds: 35 degrees at 125 a second

// The pieces in the order they are put up.
constexpr OutlinePiece kPieces[] = {
    {"d1", "step2", "step3", {-8.435f, -2.22f}},     {"d2", "step4", "step5", {-8.435f, -2.22f}},
    {"d3", "step6", "step7", {4.97f, -2.28f}},       {"d4", "step8", "step9", {8.33f, -2.26f}},
    {"roof1", "step11", "step12", {-7.94f, -2.64f}}, {"roof2", "step13", "step14", {-7.94f, -2.64f}},
    {"roof3", "step16", "step17", {-1.75f, -2.64f}}, {"roof4", "step19", "step20", {7.85f, -2.67f}},
};

// The nails in the order they are driven: the hammer's attach step and spot,
// the strike with its five swings and last step, and where the drop snaps it.
struct Nail {
  const char* attach;
  Vec2 spot;
  const char* strike;
  std::array<const char*, 5> swings;
  const char* last;
  const char* back;
  std::array<const char*, 3> then;  // after the carry, up to the next nail's attach step
  Vec2 snap;
  const char* standing;
  const char* driven;
  int flag;
};
constexpr Nail kNails[] = {
    {"step22",
     {-7.833f, -2.7838f},
     "hammer1",
     {"st1", "st2", "st3", "st4", "st5"},
     "st6",
     "move2",
     {"st7"},
     {-5.5196f, 0.2396f},
     "keel1",
     "k1",
     9},
    {"st7",
     {-7.833f, -2.7838f},
     "hammer2",
     {"st8", "st9", "st10", "st11", "st12"},
     "st13",
     "move3",
     {"st14", "st15", "st16"},
     {-2.1943f, 0.2559f},
     "keel2",
     "k2",
     10},
    {"st16",
     {-1.33f, -2.7838f},
     "hammer3",
     {"st17", "st18", "st19", "st20", "st21"},
     "st22",
     "move4",
     {"st23"},
     {1.25f, 0.2511f},
     "keel3",
     "k3",
     11},
    {"st23",
     {-1.33f, -2.7838f},
     "hammer4",
     {"st24", "st25", "st26", "st27", "st28"},
     "st29",
     "move5",
     {"st30", "st31", "st32"},
     {4.7254f, 0.2649f},
     "keel4",
     "k4",
     12},
    {"st32",
     {1.85f, -2.7838f},
     "hammer5",
     {"st33", "st34", "st35", "st36", "st37"},
     "st38",
     "move6",
     {"next"},
     {8.0808f, 0.2561f},
     "keel5",
     "k5",
     13},
};

// A run of scene 8 from its load, with the moves a child makes.
struct Play {
  Harness h;
  Finger finger{h};
  double loadedAt = 0;

  bool load() {
    const bool ok = h.engine().loadScene(8);
    loadedAt = h.engine().gameTime();
    return ok;
  }
  GameManager& gm() { return GameManager::instance(h.engine()); }
  float alpha(std::string_view name) { return test::alpha(h, name); }
  int clicks() const {
    int n = 0;
    for (auto& e : h.events("sound"))
      if (e.str("object") == "click") ++n;
    return n;
  }
  void waitFor(const char* step, double limit = 30) { ASSERT_TRUE(h.untilStep(step, limit)) << step; }
  // Picks the waiting piece up and carries it straight onto its outline.
  void lay(const OutlinePiece& p) { test::lay(h, finger, p.piece); }
  // Pieces `from` … the last, each as soon as it waits.
  void layFrom(std::size_t from) {
    for (std::size_t i = from; i < std::size(kPieces); ++i) {
      waitFor(kPieces[i].attach);
      lay(kPieces[i]);
    }
  }
  // The waiting hammer from its spot towards the snap point; the drop comes on the way.
  void strike(const Nail& n) {
    finger.press("hammer");
    finger.moveTo(at(n.snap), 20);
    finger.release();
  }
  // A press point on the resting piece and a finger point that together put
  // it on `want` to the last bit on `axis`. The pointer goes through screen
  // pixels, so from most press points a given float cannot be reached.
  struct Grip {
    Vec3 press, to;
  };
  std::optional<Grip> exactGrip(std::string_view piece, Vec3 want, int axis) {
    const Engine& e = h.engine();
    const auto viaScreen = [&](Vec3 w) { return e.screenToWorld(e.worldToScreen(w)); };
    const Vec3 rest = h.pos(piece);
    Vec3 press = rest;
    for (int i = 0; i < 4000; ++i) {
      const Vec3 offset = rest - viaScreen(press);  // as the press takes it
      Vec3 to = want - offset;
      for (int j = 0; j < 16; ++j) {
        const float lands = (viaScreen(to) + offset)[axis];
        if (lands == want[axis]) return Grip{press, to};
        to[axis] = std::nextafter(to[axis], lands < want[axis] ? INFINITY : -INFINITY);
      }
      press[axis] = std::nextafter(press[axis], INFINITY);
    }
    return std::nullopt;
  }
  // The hammer waiting for nail `k` (0-based).
  void reachNail(std::size_t k) {
    layFrom(0);
    for (std::size_t i = 0; i < k; ++i) {
      waitFor(kNails[i].attach);
      strike(kNails[i]);
    }
    waitFor(kNails[k].attach);
  }
};

struct Scene8 : ::testing::Test, Play {
  void SetUp() override { ASSERT_TRUE(load()); }
};

TEST_F(Scene8, PlaythroughBuildsTheHouseNailsItAndLoadsScene9) {
  for (const OutlinePiece& p : kPieces) {
    waitFor(p.attach);
    layAndCheck(h, finger, p);
  }
  // The nails stand while the camera is still on its way back from x 4.78.
  EXPECT_GT(h.pos("stageCamera").x, 4);
  for (const Nail& n : kNails) {
    EXPECT_EQ(alpha(n.standing), 1) << n.standing;
    EXPECT_EQ(alpha(n.driven), 0) << n.driven;
  }

  for (const Nail& n : kNails) {
    waitFor(n.attach);
    EXPECT_TRUE(gm().flag(n.flag)) << n.attach;
    EXPECT_NEAR(h.pos("hammer").x, n.spot.x, 1e-4) << n.attach;
    EXPECT_NEAR(h.pos("hammer").y, n.spot.y, 1e-4) << n.attach;
    // Pulsing again: the carry back resumed what the strike froze.
    const float scaleNow = h.obj("hammer")->scale.x;
    h.frames(3);
    EXPECT_NE(h.obj("hammer")->scale.x, scaleNow) << n.attach;
    strike(n);
    ASSERT_TRUE(h.ran(n.strike)) << n.strike;
    EXPECT_FALSE(gm().flag(n.flag)) << n.strike;
    EXPECT_EQ(h.pos("hammer").x, n.snap.x) << n.strike;
    EXPECT_EQ(h.pos("hammer").y, n.snap.y) << n.strike;
    EXPECT_EQ(alpha("Arrow"), 0) << n.strike;
    waitFor(n.last);
    EXPECT_EQ(alpha(n.standing), 0) << n.standing;
    EXPECT_EQ(alpha(n.driven), 1) << n.driven;
    EXPECT_EQ(h.obj("hammer")->rotation.z, 0) << n.last;
  }
  waitFor("next");
  EXPECT_NEAR(h.pos("hammer").x, 13.33f, 1e-4);
  EXPECT_NEAR(h.pos("hammer").y, 1.25f, 1e-4);
  EXPECT_FLOAT_EQ(h.pos("stageCamera").x, 4.78f);
  h.seconds(1.1);
  EXPECT_NEAR(h.pos("next").x, 8.45f, 1e-4);
  EXPECT_NEAR(h.pos("next").y, -0.8149f, 1e-4);
  finger.tap("next");
  ASSERT_TRUE(h.untilScene(9, 1));

  std::vector<std::string> want{"step1",  "step2",  "step3",  "step4",  "step5",  "step55", "step6",  "step7",
                                "step77", "step8",  "step9",  "step10", "step11", "step12", "step13", "step14",
                                "step15", "step16", "step17", "step18", "step19", "step20", "step21", "step22"};
  for (const Nail& n : kNails) {
    want.push_back(n.strike);
    for (const char* s : n.swings) want.push_back(s);
    want.push_back(n.last);
    want.push_back(n.back);
    for (const char* s : n.then)
      if (s) want.push_back(s);
  }
  want.insert(want.end(), {"particles", "play"});
  EXPECT_EQ(stepsOf(h, "scene8"), want);

  const std::vector<std::string> log{
      "d1  drag",       "d2  drag",       "d3  drag",       "d4  drag",       "roof 1  drag",   "roof 2  drag",
      "roof 3  drag",   "roof 4  drag",   "hammer 1  drag", "hammer 1 debug", "hammer 2  drag", "hammer 2 debug",
      "hammer 3  drag", "hammer 3 debug", "hammer 4  drag", "hammer 4 debug", "hammer 5  drag", "hammer 5 debug",
  };
  EXPECT_EQ(h.logTexts(), log);
  EXPECT_TRUE(h.errors().empty());

  EXPECT_NEAR(h.stepTime("step1"), loadedAt, kTol);
  // Brings and carries take 1 s; pans go at 3 units a second, whatever their time of 3 says.
  const Gap gaps[] = {
      {"step1", "step2", 1},
      {"step3", "step4", 1},
      {"step55", "step6", 1},
      {"step77", "step8", 1},
      {"step10", "step11", 1},
      {"step12", "step13", 1},
      {"step15", "step16", 1},
      {"step18", "step19", 1},
      {"step5", "step55", (1.65 + 4.79) / 3},
      {"step7", "step77", (4.78 - 1.65) / 3},
      {"step9", "step10", 3.19},
      {"step14", "step15", (1.65 + 4.79) / 3},
      {"step17", "step18", (4.78 - 1.65) / 3},
      {"step20", "step21", (4.78 + 4.78) / 3},
      {"st14", "st15", (1.65 + 4.78) / 3},
      {"st30", "st31", (4.78 - 1.65) / 3},
      {"step21", "step22", 1},
      {"move2", "st7", 1},
      {"move3", "st14", 1},
      {"st15", "st16", 1},
      {"move4", "st23", 1},
      {"move5", "st30", 1},
      {"st31", "st32", 1},
      {"move6", "next", 1},
      {"next", "particles", 0},
  };
  expectGaps(h, gaps, kTol);

  // Six swings of 0.28 s, "hamer" as each of the three swings back starts;
  // the last rotate has nothing to turn and only leads on.
  std::vector<double> knocks;
  for (auto& e : h.events("sound"))
    if (e.str("object") == "hamer") knocks.push_back(e.t);
  ASSERT_EQ(knocks.size(), 15u);
  for (std::size_t k = 0; k < 5; ++k) {
    const Nail& n = kNails[k];
    SCOPED_TRACE(n.strike);
    std::vector<const char*> chain{n.strike};
    chain.insert(chain.end(), n.swings.begin(), n.swings.end());
    chain.push_back(n.last);
    for (std::size_t i = 1; i < chain.size(); ++i)
      EXPECT_NEAR(h.stepTime(chain[i]) - h.stepTime(chain[i - 1]), kSwing, kTol) << chain[i];
    EXPECT_NEAR(h.stepTime(n.last) - h.stepTime(n.strike), 6 * kSwing, kTol);
    EXPECT_NEAR(h.stepTime(n.back) - h.stepTime(n.last), 0, kTol);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(knocks[3 * k + i], h.stepTime(n.swings[2 * i]));
  }

  const std::vector<std::string> cues = praiseCues(h, {"click", "hamer"});
  std::vector<std::string> wantCues;
  for (const char* p : {"prtt", "prtt2", "prtt3", "prtt4", "prtt5", "prtt6", "prtt7", "prtt8", "prtt9", "prtt10",
                        "prtt11", "prtt12", "prtt13"})
    wantCues.insert(wantCues.end(), {p, "tasksound"});
  wantCues.insert(wantCues.end(), {"yeee", "pr1", "pr2", "pr3", "pr4"});
  EXPECT_EQ(cues, wantCues);

  for (int f = 1; f <= 13; ++f) EXPECT_FALSE(gm().flag(f)) << "p" << f;
}

// The hammer is tested against the zone of the flag that is set, only: a
// neighbour's zone does nothing, and in the strip where the zones of nails 4
// and 5 overlap it is the current nail that is struck.
TEST(Scene8Zones, OnlyTheCurrentNailsZoneCounts) {
  const struct {
    const char* name;
    std::size_t nail;
    Vec3 decoy;  // in another nail's zone only, reached from below
    Vec3 drop;
  } cases[] = {
      {"nail 1, over nail 2", 0, {-3, 1, 0}, {-6, 1, 0}},
      {"nail 4, over nail 5, then the overlap", 3, {7.5f, 1, 0}, {5.625f, 1, 0}},
      {"nail 5, over nail 4, then the overlap", 4, {4, 1, 0}, {5.625f, 1, 0}},
  };
  constexpr float kBelowZones = -1.5f;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play run;
    ASSERT_TRUE(run.load());
    run.reachNail(c.nail);
    const Nail& n = kNails[c.nail];
    Harness& h = run.h;
    run.finger.press("hammer");
    run.finger.moveTo({c.decoy.x, kBelowZones, 0}, 15);
    run.finger.moveTo(c.decoy, 10);
    run.finger.hold(3);
    for (std::size_t k = c.nail; k < std::size(kNails); ++k) EXPECT_FALSE(h.ran(kNails[k].strike)) << kNails[k].strike;
    EXPECT_TRUE(run.gm().flag(n.flag));
    run.finger.jumpTo(c.drop);
    EXPECT_TRUE(h.ran(n.strike));
    for (std::size_t k = c.nail + 1; k < std::size(kNails); ++k)
      EXPECT_FALSE(h.ran(kNails[k].strike)) << kNails[k].strike;
    EXPECT_EQ(h.pos("hammer").x, n.snap.x);
    EXPECT_EQ(h.pos("hammer").y, n.snap.y);
    for (int f = 9; f <= 13; ++f) EXPECT_FALSE(run.gm().flag(f)) << "p" << f;
    run.finger.release();
  }
}

// Each bound of a target is outside it: the first wall exactly 0.4 from its
// outline on each side, and the hammer on each bound of a nail's zone, are no
// drop; a hair inside, they are.
TEST_F(Scene8, PositionOnABoundIsNoDrop) {
  struct Visit {
    const char* name;
    std::vector<Vec3> outside;  // the way there from the rest spot, outside the target all along
    Vec3 bound;
    int axis;  // 0: on a bound of x, 1: of y
  };
  // Each visit is a fresh grip, let go outside, so the piece rests between them.
  const auto probe = [&](std::string_view piece, const char* step, int flag, const std::vector<Visit>& visits,
                         Vec3 inside) {
    for (const Visit& v : visits) {
      SCOPED_TRACE(v.name);
      const auto grip = exactGrip(piece, v.bound, v.axis);
      ASSERT_TRUE(grip);
      finger.pressAt(grip->press);
      for (Vec3 p : v.outside) finger.moveTo(p, 8);
      finger.jumpTo(grip->to);
      finger.hold(2);
      ASSERT_EQ(h.pos(piece)[v.axis], v.bound[v.axis]);
      EXPECT_FALSE(h.ran(step));
      EXPECT_TRUE(gm().flag(flag));
      finger.moveTo(v.outside.back(), 4);
      finger.release();
    }
    finger.press(piece);
    finger.jumpTo(inside);
    EXPECT_TRUE(h.ran(step));
    EXPECT_FALSE(gm().flag(flag));
    finger.release();
  };

  waitFor("step2");
  const Vec3 o = h.pos("d1a");
  const float r = 0.4f;
  probe("d1", "step3", 1,
        {
            {"0.4 left", {o + Vec3{-1.5f, -1.5f, 0}, o + Vec3{-1.5f, 0, 0}}, o + Vec3{-r, 0, 0}, 0},
            {"0.4 below", {o + Vec3{-1.5f, -1.5f, 0}, o + Vec3{0, -1.5f, 0}}, o + Vec3{0, -r, 0}, 1},
            {"0.4 right", {o + Vec3{1.5f, -1.5f, 0}, o + Vec3{1.5f, 0, 0}}, o + Vec3{r, 0, 0}, 0},
            {"0.4 above",
             {o + Vec3{1.5f, -1.5f, 0}, o + Vec3{1.5f, 1.5f, 0}, o + Vec3{0, 1.5f, 0}},
             o + Vec3{0, r, 0},
             1},
        },
        o + Vec3{0, r - 0.01f, 0});

  layFrom(1);
  waitFor("step22");
  // Nail 1's zone: x -7.8 … -5.15, y -0.4 … 2.14. No finger position puts the
  // hammer on y -0.4 to the last bit (the pointer moves in whole screen
  // steps), so the lower bound is probed on nail 2's zone, y -0.5.
  probe("hammer", "hammer1", 9,
        {
            {"left", {{-8.5f, -1, 0}, {-8.5f, 1, 0}}, {-7.8f, 1, 0}, 0},
            {"top", {{-8.5f, -1, 0}, {-8.5f, 2.6f, 0}, {-6.5f, 2.6f, 0}}, {-6.5f, 2.14f, 0}, 1},
            {"right", {{-4.9f, -1, 0}, {-4.9f, 1, 0}}, {-5.15f, 1, 0}, 0},
        },
        {-6.5f, -0.39f, 0});
  waitFor("st7");
  probe("hammer", "hammer2", 10, {{"bottom", {{-3, -1.2f, 0}}, {-3, -0.5f, 0}, 1}}, {-3, -0.49f, 0});
}

// Let go away from its target, a piece or the hammer is back on its spot at
// once, its sorting order restored and the arrow hidden; a wall gets a new,
// slower pulse, the hammer's frozen pulse goes on. Both can then be placed.
TEST_F(Scene8, ReleaseElsewhereGoesBackToThePickUpSpot) {
  const struct {
    const char* piece;
    Vec2 spot;
    Vec2 arrow;
    const char* placed;
  } cases[] = {
      {"d1", {-8.435f, -2.22f}, {-5.08f, 0.4042f}, "step3"},
      {"hammer", {-7.833f, -2.7838f}, {-7.0175f, 1.5386f}, "hammer1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.piece);
    const bool hammer = std::string_view(c.piece) == "hammer";
    if (hammer) {
      layFrom(1);
      waitFor("step22");
    } else {
      waitFor("step2");
    }
    const int restOrder = h.obj(c.piece)->sprite->order;
    finger.press(c.piece);
    const float pressedScale = h.obj(c.piece)->scale.x;
    finger.moveTo({-9.5f, 1.5f, 0}, 20);  // up and away, clear of every target
    EXPECT_EQ(h.obj(c.piece)->sprite->order, 200);
    EXPECT_EQ(alpha("Arrow"), 1);
    expectArrowBobbing(h, c.arrow);
    if (hammer) {
      EXPECT_EQ(h.obj(c.piece)->scale.x, pressedScale);  // frozen, not stopped
    }

    finger.release();
    expectBackOn(h, c.piece, c.spot);
    EXPECT_EQ(h.obj(c.piece)->sprite->order, restOrder);
    EXPECT_EQ(alpha("Arrow"), 0);
    EXPECT_FALSE(h.ran(c.placed));
    if (hammer) {
      EXPECT_EQ(h.engine().tweens().countOn(h.find("hammer")), 1u);
      h.frames(3);
      EXPECT_NE(h.obj(c.piece)->scale.x, pressedScale);
    } else {
      EXPECT_EQ(alpha("d1a"), 0);
      // Out to 1.1 at 1.1 s: a 0.5 s pulse would be a fifth into a swing.
      h.seconds(1.1);
      EXPECT_NEAR(h.obj(c.piece)->scale.x, 1.1f, 0.003f);
    }
    if (hammer) strike(kNails[0]);
    else lay(kPieces[0]);
    EXPECT_TRUE(h.ran(c.placed));
  }
}

// Without a drag component nothing answers the finger: a wall on its way in,
// the hammer while it strikes, and the hammer on its way back.
TEST_F(Scene8, ArrivingOrStrikingPiecesIgnoreTheFinger) {
  const auto poke = [&](const char* piece) {
    SCOPED_TRACE(piece);
    const int before = clicks();
    const Vec3 was = h.pos(piece);
    finger.press(piece);
    finger.moveTo(was + Vec3{1.5f, 2, 0}, 6);
    EXPECT_EQ(clicks(), before);
    EXPECT_EQ(alpha("Arrow"), 0);
    EXPECT_LT(h.pos(piece).y, was.y + 1);
    finger.release();
  };
  waitFor("step2");
  lay(kPieces[0]);
  h.seconds(0.7);  // on the screen by now, not yet at its spot
  poke("d2");
  EXPECT_EQ(alpha("d2a"), 0);
  waitFor("step4");
  EXPECT_NEAR(h.stepTime("step4") - h.stepTime("step3"), 1, kTol);

  lay(kPieces[1]);
  layFrom(2);
  waitFor("step22");
  strike(kNails[0]);
  h.frames(5);
  poke("hammer");
  EXPECT_EQ(h.pos("hammer").x, kNails[0].snap.x);
  waitFor("move2");
  h.seconds(0.3);
  poke("hammer");
  waitFor("st7");
  EXPECT_NEAR(h.stepTime("st6") - h.stepTime("hammer1"), 6 * kSwing, kTol);
  EXPECT_NEAR(h.stepTime("st7") - h.stepTime("move2"), 1, kTol);
  EXPECT_NEAR(h.pos("hammer").x, kNails[0].spot.x, 1e-4);
}

// The assets agree with the tables: each outline shows its piece's picture,
// starts hidden and lies under the point its arrow bobs down to; each nail
// stands under its arrow, inside its zone, where the snapped hammer's head lands.
TEST_F(Scene8, TargetsLieWhereTheArrowsPoint) {
  // The arrow's tip reaches 0.62 below its centre at the bottom of its bob.
  expectOutlinesUnderArrows(h, kS8Drag1Rows, 0.62f);
  const Object* hammer = h.obj("hammer");
  ASSERT_NE(hammer, nullptr);
  EXPECT_FALSE(hammer->parent.valid());  // the snap is a world position
  EXPECT_EQ(hammer->rotation.z, 0);
  constexpr float kHeadLeftOfPivot = 1.25f;  // the art's measure, world units
  for (std::size_t k = 0; k < 5; ++k) {
    const DropRow& row = kS8Drag2Rows[k];
    const Nail& n = kNails[k];
    SCOPED_TRACE(n.standing);
    EXPECT_EQ(alpha(n.standing), 0);
    EXPECT_EQ(alpha(n.driven), 0);
    EXPECT_EQ(h.pos(n.standing), h.pos(n.driven));
    const Vec3 nail = h.pos(n.standing);
    EXPECT_NEAR(nail.x, row.arrowAt.x, 0.3f);
    EXPECT_LT(nail.y + h.obj(n.standing)->sprite->size.y / 2, row.arrowAt.y - 0.62f);
    EXPECT_TRUE(row.zone.x.lo < nail.x && nail.x < row.zone.x.hi);
    EXPECT_NEAR(row.snap.x - kHeadLeftOfPivot, nail.x, 0.02f);
  }
}

// The banner goes before anything else happens in the scene.
TEST(Scene8Ads, BannerIsHiddenFirstThingAtTheStart) {
  Harness h;
  auto* ads = startAds(h);
  ASSERT_TRUE(h.until([&] { return bannerOnScreen(h); }, 5));

  ASSERT_TRUE(h.engine().loadScene(8));
  h.frames(1);
  EXPECT_EQ(ads->statusOfBanner, BannerStatus::Hide);
  EXPECT_FALSE(bannerOnScreen(h));
  expectAdsCallFirst(h, 8, "HideBanner");
}

}  // namespace
}  // namespace bah::test
