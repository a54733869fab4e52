#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ads/mob_ads_network.hpp"
#include "common/harness.hpp"
#include "common/scene_checks.hpp"
#include "interaction/drag.hpp"
#include "scenes/scene10.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

constexpr double kTol = 2 * kFrame;
constexpr int kFull = 201;  // coats until a layer passes alpha 1; the frame after finishes the wall
constexpr Vec2 kGunSpot{-1.507f, -1.908f};
constexpr float kPanTo = 4.79f;
constexpr float kBarIn = -8.28f, kBarAway = -12.5f;
constexpr Vec2 kArrow1{-3.73f, -0.1f}, kArrow2{3.22f, -0.1f};

// A colour button: what each coat logs, its layer on each wall, its spray
// and `rr` as the finished wall logs it.
struct Colour {
  const char* button;
  const char* said;
  const char* layer1;
  const char* layer2;
  const char* spray;
  const char* rr;
};
constexpr Colour kGreen{"green", "In gg", "d1", "d2", "pg", "0"};
constexpr Colour kBlue{"blue", "In bb", "d3", "d4", "pb", "0"};
constexpr Colour kRed{"red", "In rr", "d5", "d6", "pr", "1"};
constexpr std::array<const char*, 6> kLayers{"d1", "d2", "d3", "d4", "d5", "d6"};

// Alpha after n coats, added in single precision as the gun adds them.
float coats(int n) {
  float a = 0;
  for (int i = 0; i < n; ++i) a += s10_Drag1::kCoat;
  return a;
}

// Sounds and particles in the order they were played, started and stopped.
std::vector<std::string> cues(Harness& h) {
  std::vector<std::string> out;
  for (auto& e : h.engine().trace().events())
    if (e.scene == 10 && (e.event == "sound" || e.event == "particles"))
      out.push_back(e.str("object") + " " + e.str("action"));
  return out;
}

// Still sending out spray (particles already out may fade on after a stop).
bool emitting(Harness& h, std::string_view name) {
  for (auto& e : h.engine().particles().emitters())
    if (e.object == h.find(name)) return e.emitting;
  return false;
}

// A visit of scene 10, with the moves a child makes.
struct Play {
  Harness h;
  Finger finger{h};
  double loadedAt = 0;
  Vec3 camStart{};

  bool load() {
    const bool ok = h.engine().loadScene(10);
    loadedAt = h.engine().gameTime();
    camStart = h.pos("stageCamera");
    return ok;
  }
  GameManager& gm() { return GameManager::instance(h.engine()); }
  float alpha(std::string_view name) { return test::alpha(h, name); }
  float pan() const { return kPanTo - camStart.x; }
  bool arrive() { return h.untilStep("step22", 10); }
  int drags() {
    int n = 0;
    for (auto& c : h.obj("shower")->components) n += !c->removed() && dynamic_cast<s10_Drag1*>(c.get());
    return n;
  }
  // Takes the gun to the wall's arrow and holds it there until `done`;
  // returns the time of the press.
  double paint(Vec2 arrow, const char* done) {
    finger.press("shower");
    const double pressed = h.engine().gameTime();
    finger.moveTo(at(arrow), 20);
    EXPECT_TRUE(h.untilStep(done, 10)) << done;
    return pressed;
  }
  void firstWall(const Colour& c) {
    ASSERT_TRUE(arrive());
    finger.tap(c.button);
    paint(kArrow1, "step4");
    finger.release();
    ASSERT_TRUE(h.untilStep("step6", 10));
  }
  void toFinale(const Colour& c) {
    firstWall(c);
    paint(kArrow2, "step7");
    finger.release();
    ASSERT_TRUE(h.untilStep("next", 5));
    h.seconds(1.1);
    finger.tap("next");
    ASSERT_TRUE(h.untilScene(11, 1));
  }
};

// One colour all the way, or a switch on the first wall after `halfway`
// coats: the first layer keeps what it got and the wall ends when the new
// colour's layer is full.
struct Route {
  const char* name;
  const Colour* first;
  int halfway;
  const Colour* then;
};
constexpr Route kRoutes[] = {
    {"green", &kGreen, 0, nullptr},
    {"blue", &kBlue, 0, nullptr},
    {"red", &kRed, 0, nullptr},
    {"green, then blue halfway", &kGreen, 100, &kBlue},
};

TEST(Scene10Play, PaintsBothWallsAndLoadsTheFinale) {
  for (const Route& route : kRoutes) {
    SCOPED_TRACE(route.name);
    const Colour& last = route.then ? *route.then : *route.first;
    Play p;
    Harness& h = p.h;
    ASSERT_TRUE(p.load());
    ASSERT_TRUE(p.arrive());
    EXPECT_NEAR(h.pos("bar").x, kBarIn, 1e-4);
    EXPECT_NEAR(h.pos("shower").x, kGunSpot.x, 1e-4);
    EXPECT_NEAR(h.pos("shower").y, kGunSpot.y, 1e-4);

    p.finger.tap(route.first->button);
    if (route.then) {
      p.finger.press("shower");
      p.finger.moveTo(at(kArrow1), 20);
      p.finger.hold(route.halfway - 20);
      p.finger.release();
      EXPECT_EQ(h.pos("shower").x, kGunSpot.x);
      EXPECT_EQ(h.pos("shower").y, kGunSpot.y);
      EXPECT_EQ(p.alpha(route.first->layer1), coats(route.halfway));
      p.finger.tap(route.then->button);
    }
    const double press1 = p.paint(kArrow1, "step4");
    EXPECT_NEAR(h.stepTime("step4") - press1, (kFull + 1) * kFrame, kTol);
    p.finger.release();
    ASSERT_TRUE(h.untilStep("step6", 10));
    EXPECT_NEAR(h.pos("stageCamera").x, kPanTo, 1e-4);
    EXPECT_NEAR(h.pos("shower").x, kGunSpot.x + p.pan(), 1e-4);
    EXPECT_NEAR(h.pos("shower").y, kGunSpot.y, 1e-4);
    EXPECT_NEAR(h.pos("bar").x - h.pos("stageCamera").x, kBarIn - p.camStart.x, 1e-4) << "the bar rides along";

    // The press paused step2's pulse and nothing resumed it, so step6's
    // identical pulse was dropped: the gun keeps still until pressed again.
    const float scale = h.obj("shower")->scale.x;
    h.seconds(0.75);
    EXPECT_EQ(h.obj("shower")->scale.x, scale);
    EXPECT_EQ(h.engine().tweens().countOn(h.find("shower")), 1u);

    const double press2 = p.paint(kArrow2, "step7");
    EXPECT_NEAR(h.stepTime("step7") - press2, (kFull + 1) * kFrame, kTol);
    p.finger.release();
    ASSERT_TRUE(h.untilStep("next", 5));
    h.seconds(1.1);
    EXPECT_NEAR(h.pos("shower").x, 15.57f, 1e-4);
    EXPECT_NEAR(h.pos("next").x, 8.46f, 1e-4);
    EXPECT_NEAR(h.pos("next").y, -0.88f, 1e-4);
    EXPECT_TRUE(emitting(h, last.spray)) << "step7 stops only the sound";

    for (const char* layer : kLayers) {
      float want = 0;
      if (layer == std::string_view(last.layer1) || layer == std::string_view(last.layer2)) want = coats(kFull);
      else if (route.then && layer == std::string_view(route.first->layer1)) want = coats(route.halfway);
      EXPECT_EQ(p.alpha(layer), want) << layer;
    }

    // `ssdd` through the "next" button: the painting state goes, the gate
    // flags stay as they are.
    GameManager& gm = p.gm();
    EXPECT_EQ(gm.bb + gm.gg + gm.rr, 1);
    EXPECT_TRUE(gm.sh1);
    EXPECT_FALSE(gm.p1 || gm.p2);
    gm.sh2 = true;
    for (int n = 1; n <= 13; ++n) gm.flag(n) = true;
    p.finger.tap("next");
    ASSERT_TRUE(h.untilScene(11, 1));
    EXPECT_EQ(std::vector<std::int32_t>({gm.b, gm.g, gm.r, gm.bb, gm.gg, gm.rr}), std::vector<std::int32_t>(6, 0));
    EXPECT_FALSE(gm.sh1 || gm.sh2);
    for (int n = 1; n <= 13; ++n) EXPECT_TRUE(gm.flag(n)) << "p" << n;

    std::vector<std::string> steps{"step1", "step2", "step22", route.first->button, "step3"};
    if (route.then) steps.insert(steps.end(), {route.then->button, "step3"});
    steps.insert(steps.end(), {"step4", "step5", "step6", "step7", "next", "particles", "play", "ssdd"});
    EXPECT_EQ(stepsOf(h, "scene10"), steps);

    std::vector<std::string> log{"shower drag"};
    auto coat = [&](const char* wall, const char* said, int n) {
      for (int i = 0; i < n; ++i) log.insert(log.end(), {wall, said});
    };
    if (route.then) coat("shower 1 debug", route.first->said, route.halfway);
    coat("shower 1 debug", last.said, kFull);
    log.insert(log.end(), {"shower 1 debug", last.rr, "shower 2 drag"});
    coat("shower 2 debug", last.said, kFull);
    log.insert(log.end(), {"shower 2 debug", last.rr});
    EXPECT_EQ(h.logTexts(), log);
    EXPECT_TRUE(h.errors().empty());

    EXPECT_NEAR(h.stepTime("step1"), p.loadedAt, kTol);
    EXPECT_GT(std::abs(p.pan() / 3 - 3), 0.1) << "the pan must tell speed from time";
    const Gap gaps[] = {
        {"step1", "step2", 3}, {"step2", "step22", 1},   {"step4", "step5", 1}, {"step5", "step6", p.pan() / 3},
        {"step7", "next", 1},  {"next", "particles", 0}, {"play", "ssdd", 0}};
    expectGaps(h, gaps, kTol);

    const std::string spray = std::string(route.first->spray) + " start";
    std::vector<std::string> want{"click play"};
    if (route.then)
      want.insert(want.end(), {"click play", spray, "spraysound play", std::string(route.first->spray) + " stop",
                               "spraysound stop", "click play"});
    const std::string lastSpray = std::string(last.spray) + " start";
    want.insert(want.end(), {"click play", lastSpray, "spraysound play", "pg stop", "pb stop", "pr stop",
                             "spraysound stop", "click play", lastSpray, "spraysound play", "spraysound stop",
                             "nicesound play", "center start", "click play"});
    EXPECT_EQ(cues(h), want);

    std::vector<std::string> buttons;
    for (auto& e : h.events("button"))
      buttons.push_back(e.str("object") + (e.fields.at("enabled").get<bool>() ? " on" : " off"));
    const std::vector<std::string> wantButtons{"blue off", "green off", "red off", "blue on", "green on", "red on"};
    EXPECT_EQ(buttons, wantButtons) << "fewer than three colours: the bar stays";
  }
}

// 200 coats leave a layer just below 1 and the 201st takes it over; the
// frame after that finishes the wall while the finger is still down.
TEST(Scene10Play, WallFinishesTheFrameAfterTheLayerPassesOne) {
  Play p;
  Harness& h = p.h;
  ASSERT_TRUE(p.load());
  ASSERT_TRUE(p.arrive());
  p.finger.tap("green");
  p.finger.press("shower");
  EXPECT_EQ(h.obj("shower")->sprite->order, 200);
  EXPECT_EQ(p.alpha("Arrow"), 1);
  EXPECT_NEAR(h.pos("Arrow").x, kArrow1.x, 1e-4);
  p.finger.hold(kFull - 1);
  EXPECT_EQ(p.alpha("d1"), coats(kFull - 1));
  EXPECT_LT(p.alpha("d1"), 1);
  p.finger.hold(1);
  EXPECT_GT(p.alpha("d1"), 1);
  EXPECT_FALSE(h.ran("step4"));
  p.finger.hold(1);
  ASSERT_TRUE(h.ran("step4"));
  EXPECT_EQ(p.alpha("d1"), coats(kFull));
  EXPECT_FALSE(p.gm().p1);
  EXPECT_EQ(p.alpha("Arrow"), 0);
  EXPECT_EQ(h.obj("shower")->sprite->order, 120);
  // The spray stops in the very frame the wall is done.
  const long doneAt = h.events("step").back().frame;
  for (const char* spray : {"pg", "spraysound"}) {
    bool stopped = false;
    for (auto& e : h.engine().trace().events())
      stopped |= e.frame == doneAt && e.str("object") == spray && e.str("action") == "stop";
    EXPECT_TRUE(stopped) << spray;
  }

  // The finger is still down and wanders off; the gun flies home without it.
  p.finger.moveTo({-6, 1, 0}, 30);
  ASSERT_TRUE(h.untilStep("step5", 1));
  EXPECT_NEAR(h.pos("shower").x, kGunSpot.x, 1e-4);
  EXPECT_NEAR(h.pos("shower").y, kGunSpot.y, 1e-4);
  EXPECT_EQ(p.drags(), 0);
  p.finger.release();
  EXPECT_EQ(countOf(h.logTexts(), "shower 1 debug"), kFull + 1);
}

// However far the finger goes, the gun stays over its wall; within its bounds
// it crosses only the paint zone's right edge.
TEST(Scene10Play, ClampKeepsTheGunOverItsWall) {
  struct Reach {
    const char* name;
    Vec2 finger;  // from the camera, or world where `onWorld`
    bool onWorld;
    Vec2 gun;  // world; NAN: where the finger is
    bool paints;
  };
  struct Wall {
    const char* name;
    bool second;
    const char* layer;
    Vec2 lo, hi;      // drag bounds
    float zoneRight;  // the paint zone's right edge
    std::array<Reach, 6> reach;
  };
  constexpr float kFree = NAN;
  const Wall walls[] = {
      {"first wall",
       false,
       "d1",
       {-8.5f, -2.75f},
       {-0.6f, 1.35f},
       -1.26f,
       {{{"screen's left edge", {-6.3f, 0}, false, {-8.5f, kFree}, true},
         {"screen's right edge", {6.3f, 0}, false, {-0.6f, kFree}, false},
         {"screen's top", {-0.5f, 3.5f}, false, {kFree, 1.35f}, true},
         {"screen's bottom", {-0.5f, -3.5f}, false, {kFree, -2.75f}, true},
         {"left of the zone's right edge", {-1.3f, 0}, true, {kFree, kFree}, true},
         {"right of the zone's right edge", {-1.2f, 0}, true, {kFree, kFree}, false}}}},
      {"second wall",
       true,
       "d2",
       {0.5f, -2.75f},
       {7.75f, 1.35f},
       7.54f,
       {{{"screen's left edge", {-6.3f, 0}, false, {0.5f, kFree}, true},
         {"screen's right edge", {6.3f, 0}, false, {7.75f, kFree}, false},
         {"screen's top", {-0.5f, 3.5f}, false, {kFree, 1.35f}, true},
         {"screen's bottom", {-0.5f, -3.5f}, false, {kFree, -2.75f}, true},
         {"left of the zone's right edge", {7.5f, 0}, true, {kFree, kFree}, true},
         {"right of the zone's right edge", {7.6f, 0}, true, {kFree, kFree}, false}}}},
  };
  for (const Wall& wall : walls) {
    SCOPED_TRACE(wall.name);
    Play p;
    Harness& h = p.h;
    ASSERT_TRUE(p.load());
    if (wall.second) {
      p.firstWall(kGreen);
      if (HasFatalFailure()) return;
    } else {
      ASSERT_TRUE(p.arrive());
      p.finger.tap("green");
    }
    h.frames(1);
    const Vec3 rest = h.pos("shower");
    const Vec3 cam = h.pos("stageCamera");
    ASSERT_NEAR(cam.x, wall.second ? kPanTo : p.camStart.x, 1e-4);
    p.finger.press("shower");
    for (const Reach& r : wall.reach) {
      SCOPED_TRACE(r.name);
      const Vec3 to = r.onWorld ? at(r.finger) : Vec3{cam.x + r.finger.x, cam.y + r.finger.y, 0};
      const float before = p.alpha(wall.layer);
      p.finger.jumpTo(to);
      const Vec3 gun = h.pos("shower");
      EXPECT_NEAR(gun.x, std::isnan(r.gun.x) ? to.x : r.gun.x, 1e-3);
      EXPECT_NEAR(gun.y, std::isnan(r.gun.y) ? to.y : r.gun.y, 1e-3);
      EXPECT_TRUE(wall.lo.x <= gun.x && gun.x <= wall.hi.x && wall.lo.y <= gun.y && gun.y <= wall.hi.y);
      EXPECT_EQ(gun.x < wall.zoneRight, r.paints);
      EXPECT_EQ(p.alpha(wall.layer) > before, r.paints);
    }
    p.finger.release();
    EXPECT_EQ(h.pos("shower").x, rest.x);
    EXPECT_EQ(h.pos("shower").y, rest.y);
    EXPECT_FALSE(emitting(h, "pg"));
    EXPECT_FALSE(h.ran(wall.second ? "step7" : "step4"));
  }
}

// The third different colour sends the bar away and ends the buttons; the
// colour just picked stays, and the first press alone made the gun draggable.
TEST(Scene10Play, BarLeavesAfterTheThirdDifferentColour) {
  Play p;
  Harness& h = p.h;
  ASSERT_TRUE(p.load());
  ASSERT_TRUE(p.arrive());
  const long locks = h.device().orientationLocks;
  h.frames(10);
  EXPECT_EQ(h.device().orientationLocks - locks, 10) << "the colour check keeps the orientation lock";
  for (const char* colour : {"green", "blue", "green"}) p.finger.tap(colour);
  EXPECT_FALSE(h.engine().tweens().anyRunningOn(h.find("bar"), TweenKind::move));
  EXPECT_EQ(p.gm().b + p.gm().g + p.gm().r, 2);
  EXPECT_TRUE(h.obj("red")->button->enabled);

  p.finger.tap("red");
  EXPECT_TRUE(h.engine().tweens().anyRunningOn(h.find("bar"), TweenKind::move));
  for (const char* b : {"blue", "green", "red"}) EXPECT_FALSE(h.obj(b)->button->enabled) << b;
  const GameManager& gm = p.gm();
  EXPECT_EQ(std::vector<std::int32_t>({gm.b, gm.g, gm.r, gm.bb, gm.gg, gm.rr}),
            std::vector<std::int32_t>({0, 0, 0, 0, 0, 1}));
  h.seconds(3);
  EXPECT_NEAR(h.pos("bar").x, kBarAway, 1e-4);
  EXPECT_LT(kBarAway + h.obj("bar")->sprite->size.x / 2, p.camStart.x - 6.4f) << "the bar is out of sight";

  p.finger.tapAt({kBarAway, 1.5f, 0});
  p.finger.tap("blue");
  EXPECT_EQ(gm.rr, 1);
  EXPECT_EQ(countOf(stepsOf(h, "scene10"), "step3"), 4);
  EXPECT_EQ(countOf(h.logTexts(), "shower drag"), 1);
  EXPECT_EQ(p.drags(), 1);

  p.finger.press("shower");
  p.finger.hold(5);
  EXPECT_EQ(p.alpha("d5"), coats(5));
  EXPECT_EQ(p.alpha("d1") + p.alpha("d3"), 0);
  p.finger.release();
}

// `ssdd` cleared `sh1`, so the next visit's first colour makes the gun
// draggable again; the markers start afresh, so two colours keep the bar.
TEST(Scene10Play, ReplayAfterTheFinaleMakesTheGunDraggableAgain) {
  Play p;
  Harness& h = p.h;
  ASSERT_TRUE(p.load());
  p.toFinale(kGreen);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(p.load());
  ASSERT_TRUE(p.arrive());
  p.finger.tap("blue");
  EXPECT_EQ(countOf(h.logTexts(), "shower drag"), 2);
  EXPECT_TRUE(p.gm().p1 && p.gm().sh1);
  p.finger.tap("red");
  EXPECT_EQ(p.drags(), 1);
  EXPECT_FALSE(h.engine().tweens().anyRunningOn(h.find("bar"), TweenKind::move)) << "green was from the last visit";
  p.finger.press("shower");
  p.finger.hold(3);
  EXPECT_EQ(p.alpha("d5"), coats(3));
  p.finger.release();
}

// Until the gun has arrived the colour buttons and the gun ignore the finger.
TEST(Scene10Play, NothingWorksBeforeTheGunArrives) {
  Play p;
  Harness& h = p.h;
  ASSERT_TRUE(p.load());
  const struct {
    const char* name;
    const char* wait;
    double after;
  } moments[] = {{"bar sliding in", "step1", 1.5}, {"gun springing in", "step2", 0.5}};
  for (auto& m : moments) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(h.ran(m.wait) || h.untilStep(m.wait, 5));
    h.seconds(m.after);
    for (const char* colour : {"blue", "green", "red"}) p.finger.tap(colour);
  }
  ASSERT_FALSE(h.ran("step22"));
  ASSERT_TRUE(p.arrive());
  p.finger.drag("shower", at(kArrow1), 20);
  EXPECT_EQ(h.pos("shower").x, kGunSpot.x);

  const GameManager& gm = p.gm();
  EXPECT_EQ(std::vector<std::int32_t>({gm.b, gm.g, gm.r, gm.bb, gm.gg, gm.rr}), std::vector<std::int32_t>(6, 0));
  EXPECT_FALSE(gm.sh1 || gm.p1);
  EXPECT_EQ(p.drags(), 0);
  EXPECT_TRUE(cues(h).empty());
  EXPECT_EQ(stepsOf(h, "scene10"), (std::vector<std::string>{"step1", "step2", "step22"}));

  p.finger.tap("green");
  EXPECT_TRUE(h.ran("green"));
  EXPECT_EQ(p.drags(), 1);
}

// Each wall keeps the colour it was finished in, past `ssdd`, and the
// finale's house wears it; a colour chosen once a wall is done is the next
// wall's, or nobody's.
TEST(Scene10Play, TheFinalesHouseWearsTheColourEachWallWasFinishedIn) {
  using Paint = GameManager::Paint;
  const struct {
    const char* name;
    const Colour* first;
    const Colour* second;  // chosen for the second wall, if any
    const Colour* after;   // chosen once both walls are done, if any
    Paint wall1, wall2;
  } cases[] = {
      {"green all the way", &kGreen, nullptr, nullptr, Paint::green, Paint::green},
      {"blue, then red", &kBlue, &kRed, nullptr, Paint::blue, Paint::red},
      {"red, then green, then red again", &kRed, &kGreen, &kRed, Paint::red, Paint::green},
  };
  constexpr const char* kFinaleLayers[2][3] = {{"wall1green", "wall1blue", "wall1red"},
                                               {"wall2green", "wall2blue", "wall2red"}};
  constexpr Paint kLayerPaint[3] = {Paint::green, Paint::blue, Paint::red};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Play p;
    Harness& h = p.h;
    ASSERT_TRUE(p.load());
    p.firstWall(*c.first);
    EXPECT_EQ(p.gm().wall1, c.wall1);
    EXPECT_EQ(p.gm().wall2, Paint::bare);
    if (c.second) p.finger.tap(c.second->button);
    p.paint(kArrow2, "step7");
    p.finger.release();
    ASSERT_TRUE(h.untilStep("next", 5));
    if (c.after) p.finger.tap(c.after->button);
    h.seconds(1.1);
    p.finger.tap("next");
    ASSERT_TRUE(h.untilScene(11, 1));
    h.frames(1);
    const Paint walls[2] = {c.wall1, c.wall2};
    for (int w = 0; w < 2; ++w)
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p.alpha(kFinaleLayers[w][k]), walls[w] == kLayerPaint[k] ? 1 : 0) << kFinaleLayers[w][k];
  }
}

// The assets agree with the rows: each wall and its layers lie inside the
// paint zone, the arrow points at the wall, and the camera shows it all.
TEST(Scene10Assets, WallsLieInTheirZonesAndInView) {
  Play p;
  Harness& h = p.h;
  ASSERT_TRUE(p.load());
  const struct {
    const char* wall;
    const char* picture;
    std::array<const char*, 3> layers;  // green, blue, red
    const DropRow& row;
    float camX;
    Vec3 gunRest;
  } walls[] = {
      {"wall1", "wall_front", {"d1", "d3", "d5"}, kS10Drag1Rows[0], p.camStart.x, at(kGunSpot)},
      {"wall2", "wall_gable", {"d2", "d4", "d6"}, kS10Drag1Rows[1], kPanTo, at({kGunSpot.x + p.pan(), kGunSpot.y})},
  };
  auto inView = [](Vec2 lo, Vec2 hi, float camX) {
    return lo.x > camX - 6.4f && hi.x < camX + 6.4f && lo.y > -3.6f && hi.y < 3.6f;
  };
  for (auto& w : walls) {
    SCOPED_TRACE(w.wall);
    const Object* wall = h.obj(w.wall);
    ASSERT_NE(wall, nullptr);
    const Vec3 c = h.pos(w.wall);
    const Vec2 half = wall->sprite->size * 0.5f;
    const Vec2 lo{c.x - half.x, c.y - half.y}, hi{c.x + half.x, c.y + half.y};
    EXPECT_EQ(wall->sprite->picture, std::string(w.picture) + ".svg");
    EXPECT_TRUE(w.row.zone.holds(at(lo)) && w.row.zone.holds(at(hi)));
    EXPECT_TRUE(inView(lo, hi, w.camX));
    const char* colours[] = {"_green", "_blue", "_red"};
    for (std::size_t k = 0; k < 3; ++k) {
      const Object* layer = h.obj(w.layers[k]);
      ASSERT_NE(layer, nullptr) << w.layers[k];
      EXPECT_EQ(w.row.layers[k], w.layers[k]);
      EXPECT_EQ(layer->sprite->picture, std::string(w.picture) + colours[k] + ".svg");
      EXPECT_EQ(layer->sprite->color.a, 0) << w.layers[k];
      EXPECT_GT(layer->sprite->order, wall->sprite->order) << w.layers[k];
      EXPECT_EQ(h.pos(w.layers[k]).x, c.x);
      EXPECT_EQ(h.pos(w.layers[k]).y, c.y);
      EXPECT_EQ(layer->sprite->size.x, wall->sprite->size.x);
    }
    // The arrow's tip, 0.42 under its centre, lands on the wall.
    const Vec2 tip{w.row.arrowAt.x, w.row.arrowAt.y - 0.42f};
    EXPECT_TRUE(lo.x < tip.x && tip.x < hi.x && lo.y < tip.y && tip.y < hi.y);
    // The gun waits in view, inside its bounds.
    EXPECT_TRUE(w.row.bounds.x.lo <= w.gunRest.x && w.gunRest.x <= w.row.bounds.x.hi);
    EXPECT_TRUE(inView({w.gunRest.x - 0.85f, w.gunRest.y - 0.65f}, {w.gunRest.x + 0.85f, w.gunRest.y + 0.65f}, w.camX));
  }
  const float bar = h.obj("bar")->sprite->size.x / 2;
  EXPECT_TRUE(inView({kBarIn - bar, -2.3f}, {kBarIn + bar, 2.3f}, p.camStart.x)) << "the bar slides into view";
  EXPECT_FALSE(inView({h.pos("bar").x - bar, -2.3f}, {h.pos("bar").x + bar, 2.3f}, p.camStart.x));
  EXPECT_TRUE(inView({8.46f - 0.7f, -0.88f - 0.7f}, {8.46f + 0.7f, -0.88f + 0.7f}, kPanTo)) << "next lands in view";
  EXPECT_GT(h.pos("next").y - 0.7f, 3.6f) << "next waits out of sight";
}

// Scene 10 brings back the banner that scene 8 hid, before anything else.
TEST(Scene10Ads, BannerIsShownFirstThingAtTheStart) {
  Harness h;
  auto* ads = startAds(h);
  ASSERT_TRUE(h.until([&] { return bannerOnScreen(h); }, 5));
  ads->HideBanner();
  h.frames(1);
  ASSERT_FALSE(bannerOnScreen(h));

  ASSERT_TRUE(h.engine().loadScene(10));
  h.frames(2);
  EXPECT_EQ(ads->statusOfBanner, BannerStatus::Show);
  EXPECT_TRUE(bannerOnScreen(h));
  expectAdsCallFirst(h, 10, "ShowBanner");
}

}  // namespace
}  // namespace bah::test
