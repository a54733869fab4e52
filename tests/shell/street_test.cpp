// The menu's street: where its houses stand on every screen shape, what a tap
// on one does (a hop, nothing more), the newest house's entrance, and that the
// game with the street plays exactly as the game without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "common/screen_shapes.hpp"
#include "shell/street.hpp"
#include "state/game_manager.hpp"
#include "state/house_book.hpp"

namespace bah::test {
namespace {

using Paint = GameManager::Paint;

// The shapes of the screen-shape test, and the desktop sizes the street was looked at in.
std::vector<Shape> shapes() {
  std::vector<Shape> all(std::begin(kDeviceShapes), std::end(kDeviceShapes));
  all.push_back({"ultrawide_2560", 2560, 1080, {}});
  return all;
}

bool overlap(const WorldRect& a, const WorldRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
WorldRect grown(const WorldRect& r, float by) { return {r.x0 - by, r.y0 - by, r.x1 + by, r.y1 + by}; }

WorldRect spriteRect(Engine& e, ObjectId id) {
  const Object* o = e.get(id);
  const Vec3 p = e.world().worldPosition(id);
  const Transform2D t = e.world().worldTransform(id);
  const float w = o->sprite->size.x * std::abs(t.scale.x), h = o->sprite->size.y * std::abs(t.scale.y);
  const float x0 = p.x - o->sprite->pivot.x * w, y1 = p.y + o->sprite->pivot.y * h;
  return {x0, y1 - h, x0 + w, y1};
}

// Where a touch reaches the object: its hit area widened to a fingertip.
WorldRect touchRect(Engine& e, ObjectId id) {
  const Object* o = e.get(id);
  const Vec3 p = e.world().worldPosition(id);
  const Transform2D t = e.world().worldTransform(id);
  const float hx = std::max(o->hitArea->size.x * std::abs(t.scale.x), Engine::kMinTouchSide) / 2;
  const float hy = std::max(o->hitArea->size.y * std::abs(t.scale.y), Engine::kMinTouchSide) / 2;
  const Vec2 c{p.x + o->hitArea->offset.x * t.scale.x, p.y + o->hitArea->offset.y * t.scale.y};
  return {c.x - hx, c.y - hy, c.x + hx, c.y + hy};
}

// A street house's picture, roof to base.
WorldRect housePicture(Engine& e, ObjectId house) {
  const Vec3 p = e.world().worldPosition(house);
  return {p.x - Street::kSize.x / 2, p.y, p.x + Street::kSize.x / 2, p.y + Street::kSize.y};
}

void keep(Engine& e, int n) {
  const Paint colours[] = {Paint::blue, Paint::green, Paint::red, Paint::bare};
  for (int i = 0; i < n; ++i) HouseBook::instance(e).add({colours[i % 4], colours[(i + 1) % 3], i});
}

struct Menu {
  Harness h;
  Finger finger{h};
  explicit Menu(int houses, Viewport v = {1280, 720}) {
    h.engine().setViewport(v);
    Street::addTo(h.engine());
    keep(h.engine(), houses);
  }
  Street& street() { return *Street::instance(h.engine()); }
  bool open() { return h.engine().loadScene(0) && h.untilStep("step3", 10); }
  std::vector<TraceEvent> street(const char* field) const {
    std::vector<TraceEvent> out;
    for (auto& ev : h.events("street"))
      if (ev.fields.contains(field)) out.push_back(ev);
    return out;
  }
};

class StreetShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(StreetShapes, HousesStandClearOfTheMenuWholeOrOutOfView) {
  const Shape& s = GetParam();
  Menu m(12, {s.width, s.height, s.safe});
  ASSERT_TRUE(m.open());
  Engine& e = m.h.engine();
  const WorldRect visible = e.visibleWorld();
  const int shown = m.street().shown();
  EXPECT_GE(shown, 5) << "the 16:9 frame holds five";
  ASSERT_EQ(m.street("houses").size(), 1u);
  EXPECT_EQ(m.street("houses")[0].fields["houses"], shown);
  // A wider screen shows more.
  if (visible.x1 - visible.x0 > 16) {
    EXPECT_GT(shown, 5);
  }

  const char* kept[] = {"text", "man", "play", "rate", "pop", "PrivacyPolicies", "SoundToggle"};
  const char* grownUps[] = {"PrivacyPolicies", "SoundToggle"};
  // The exit dialog both where it waits and where it opens.
  std::vector<std::pair<std::string, WorldRect>> rects;
  for (const char* name : kept) {
    const ObjectId id = e.find(name);
    ASSERT_TRUE(id.valid()) << name;
    rects.emplace_back(name, spriteRect(e, id));
    if (e.get(id)->hitArea) rects.emplace_back(std::string(name) + " touch", touchRect(e, id));
  }
  const WorldRect pop = spriteRect(e, e.find("pop"));
  const Vec3 popAt = e.world().worldPosition(e.find("pop"));
  rects.emplace_back("pop open", WorldRect{pop.x0 - popAt.x, pop.y0 - popAt.y, pop.x1 - popAt.x, pop.y1 - popAt.y});

  for (int i = 0; i < static_cast<int>(HouseBook::kMaxHouses); ++i) {
    const ObjectId house = e.find("streetHouse" + std::to_string(i));
    ASSERT_TRUE(house.valid());
    if (!e.world().activeInHierarchy(house)) {
      EXPECT_GE(i, shown) << "house " << i << " hidden";
      continue;
    }
    ASSERT_LT(i, shown);
    EXPECT_EQ(m.street().house(i), house);
    const WorldRect pic = housePicture(e, house), touch = touchRect(e, house);
    EXPECT_TRUE(e.safeWorld().contains(pic)) << "house " << i << " " << show(pic) << " in " << show(e.safeWorld());
    for (const auto& [name, r] : rects) {
      EXPECT_FALSE(overlap(pic, r)) << "house " << i << " " << show(pic) << " over " << name << " " << show(r);
      EXPECT_FALSE(overlap(touch, r)) << "house " << i << " touch " << show(touch) << " over " << name << " "
                                      << show(r);
    }
    // Nothing for grown-ups within half a unit of what a child presses.
    for (const char* g : grownUps)
      EXPECT_FALSE(overlap(grown(touch, 0.5f), touchRect(e, e.find(g)))) << "house " << i << " near " << g;
    // Newest nearest the builder.
    if (i > 0) {
      const float was = std::abs(e.world().worldPosition(m.street().house(i - 1)).x - Street::kBuilderX);
      EXPECT_LE(was, std::abs(e.world().worldPosition(house).x - Street::kBuilderX)) << "house " << i;
    }
  }
  // Every menu button still takes the touches at its middle and its edges.
  for (const char* b : {"play", "rate", "PrivacyPolicies", "SoundToggle"}) {
    const ObjectId id = e.find(b);
    const WorldRect r = touchRect(e, id);
    const float in = 0.02f;
    const Vec3 points[] = {{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2, 0},
                           {r.x0 + in, (r.y0 + r.y1) / 2, 0},
                           {r.x1 - in, (r.y0 + r.y1) / 2, 0},
                           {(r.x0 + r.x1) / 2, r.y0 + in, 0},
                           {(r.x0 + r.x1) / 2, r.y1 - in, 0}};
    for (const Vec3& p : points) EXPECT_EQ(e.hitTest(p), id) << b << " at " << p.x << ", " << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, StreetShapes, ::testing::ValuesIn(shapes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StreetTest, ShowsTheNewestHousesInTheirColours) {
  struct Case {
    const char* name;
    int kept;
    int shown;  // at 16:9
  };
  for (const Case& c : {Case{"none", 0, 0}, Case{"three", 3, 3}, Case{"twelve", 12, 5}}) {
    SCOPED_TRACE(c.name);
    Menu m(c.kept);
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.street().shown(), c.shown);
    const std::vector<House>& houses = HouseBook::instance(m.h.engine()).houses();
    for (int i = 0; i < c.shown; ++i) {
      // House i is the i-th newest; its walls in their order.
      const House& h = houses[houses.size() - 1 - static_cast<std::size_t>(i)];
      const Object* a = m.h.obj("streetWallA" + std::to_string(i));
      const Object* b = m.h.obj("streetWallB" + std::to_string(i));
      ASSERT_TRUE(a && b);
      EXPECT_EQ(a->sprite->color == b->sprite->color, h.wall1 == h.wall2) << "house " << i;
    }
  }
}

TEST(StreetTest, ATapHopsTheHouseAndStartsNothing) {
  Menu m(12);
  ASSERT_TRUE(m.open());
  Engine& e = m.h.engine();
  for (int i = 0; i < m.street().shown(); ++i) {
    SCOPED_TRACE("house " + std::to_string(i));
    const ObjectId house = m.street().house(i);
    const float rest = e.world().worldPosition(house).y;
    const std::size_t eventsBefore = e.trace().events().size();
    const long stepsBefore = e.stepsRun();
    m.finger.tapAt(e.world().worldPosition(house) + Vec3{0, Street::kSize.y / 2, 0});
    float highest = rest;
    for (int f = 0; f < 40; ++f) {
      highest = std::max(highest, e.world().worldPosition(house).y);
      m.h.frames(1);
    }
    EXPECT_GT(highest, rest + Street::kHopHeight * 0.8f);
    EXPECT_FLOAT_EQ(e.world().worldPosition(house).y, rest) << "back on the ground";
    // One street event, and nothing of the game's: no step, no sound, no load.
    std::vector<std::string> since;
    for (std::size_t k = eventsBefore; k < e.trace().events().size(); ++k) since.push_back(e.trace().events()[k].event);
    EXPECT_EQ(since, std::vector<std::string>{"street"});
    EXPECT_EQ(e.trace().events().back().fields["tapped"], i);
    EXPECT_EQ(e.stepsRun(), stepsBefore);
    EXPECT_EQ(e.sceneIndex(), 0);
  }
}

TEST(StreetTest, NoHopUnderTheExitDialogOrWhileLoading) {
  Menu m(3);
  ASSERT_TRUE(m.open());
  Engine& e = m.h.engine();
  e.backKey();
  m.h.seconds(2);  // the dialog is open
  const Vec3 at = e.world().worldPosition(m.street().house(0)) + Vec3{0, 0.4f, 0};
  m.finger.tapAt(at);
  EXPECT_TRUE(m.street("tapped").empty());
  m.finger.tap("no");
  m.h.seconds(2);
  m.finger.tap("play");
  m.finger.tapAt(at);
  EXPECT_TRUE(m.street("tapped").empty());
}

TEST(StreetTest, TheNewestArrivesOnceAfterItsFinale) {
  Menu m(2);
  Engine& e = m.h.engine();
  ASSERT_TRUE(m.open());
  EXPECT_TRUE(m.street("arrived").empty()) << "nothing new at the first menu";
  GameManager& gm = GameManager::instance(e);
  gm.wall1 = Paint::red;
  gm.wall2 = Paint::blue;
  ASSERT_TRUE(e.loadScene(11));
  m.h.frames(2);
  ASSERT_EQ(HouseBook::instance(e).houses().size(), 3u);
  EXPECT_EQ(HouseBook::instance(e).houses().back().wall1, Paint::red);
  EXPECT_EQ(HouseBook::instance(e).houses().back().wall2, Paint::blue);
  EXPECT_FALSE(e.world().activeInHierarchy(m.street().house(0))) << "no street in the finale";
  ASSERT_TRUE(e.loadScene(0));
  const double shownAt = e.gameTime();
  ASSERT_TRUE(m.h.until([&] { return !m.street("arrived").empty(); }, 3));
  EXPECT_NEAR(e.gameTime() - shownAt, Street::kArriveDelay, 0.05);
  EXPECT_EQ(m.street().shown(), 3);
  m.h.seconds(Street::kHopTime / 2);
  EXPECT_GT(e.world().worldPosition(m.street().house(0)).y, Street::kBase + 0.1f);
  EXPECT_TRUE(e.particlesPlaying(e.find("streetSparkle")));
  // The next visit to the menu has nothing new.
  ASSERT_TRUE(e.loadScene(1));
  m.h.frames(1);
  ASSERT_TRUE(e.loadScene(0));
  m.h.seconds(3);
  EXPECT_EQ(m.street("arrived").size(), 1u);
}

TEST(StreetTest, AHousesFileBesideTheSettingsThatCannotBeReadLeavesTheStreetEmpty) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "bah_street_XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path dir = tmpl, houses = dir / HouseBook::kFileName;
  const std::string corrupt = R"({"version": 1, "houses": [{"wall1": "blue")";
  std::ofstream(houses) << corrupt;
  {
    Harness h;
    h.engine().settings().open((dir / "settings.json").string(), &h.engine().log());
    Street::addTo(h.engine());
    ASSERT_TRUE(h.engine().loadScene(0));
    h.seconds(1);
    EXPECT_EQ(Street::instance(h.engine())->shown(), 0);
    ASSERT_EQ(h.errors().size(), 1u);
    EXPECT_NE(h.errors()[0].find(houses.string() + ": not valid JSON"), std::string::npos) << h.errors()[0];
    GameManager::instance(h.engine()).wall1 = Paint::green;
    ASSERT_TRUE(h.engine().loadScene(11));
    h.seconds(1);
    ASSERT_TRUE(h.engine().loadScene(0));
    h.seconds(2);
    EXPECT_EQ(h.errors().size(), 1u) << "one line for the run";
    EXPECT_EQ(Street::instance(h.engine())->shown(), 0);
  }
  std::ifstream in(houses);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), corrupt) << "never written over";
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "nothing else written";
  fs::remove_all(dir);
}

TEST(StreetTest, AFinaleWithNothingPaintedKeepsNoHouse) {
  Menu m(0);
  ASSERT_TRUE(m.h.engine().loadScene(11));  // straight to the finale, as --scene 11 does
  m.h.frames(2);
  EXPECT_TRUE(HouseBook::instance(m.h.engine()).houses().empty());
}

// The menu's trace: played through to the load of scene 1.
std::vector<std::string> menuTrace(Harness& h, bool dropStreet) {
  EXPECT_TRUE(h.engine().loadScene(0));
  h.seconds(5);
  h.engine().runStep(h.find("mainmenu"), "play");
  EXPECT_TRUE(h.untilScene(1, 20));
  std::vector<std::string> out;
  for (const TraceEvent& ev : h.engine().trace().events())
    if (!dropStreet || ev.event != "street")
      out.push_back(ev.event + " " + ev.fields.dump() + " " + std::to_string(ev.frame));
  return out;
}

TEST(StreetTest, OffIsTodaysMenuAndOnChangesNothingButItsOwnEvents) {
  Harness today;
  const std::vector<std::string> before = menuTrace(today, false);

  Harness off;
  off.engine().settings().setInt(Street::kSetting, 0);
  Street::addTo(off.engine());
  EXPECT_EQ(Street::instance(off.engine()), nullptr);
  EXPECT_EQ(off.find("streetHouse0"), ObjectId{});
  EXPECT_EQ(menuTrace(off, false), before);
  EXPECT_TRUE(off.errors().empty());

  Harness on;
  Street::addTo(on.engine());
  keep(on.engine(), 4);
  EXPECT_EQ(menuTrace(on, true), before);
}

// The seeded autoplay to the finale and home, with four houses on the street
// and without: the same scenes, steps and log lines.
struct Played {
  std::vector<std::string> events, log;
  std::vector<int> scenes;
};
Played autoplay(bool street) {
  Harness h;
  plugInAds(h.engine(), std::make_unique<AdsSim>());
  h.engine().setViewport({1280, 720});
  if (street) {
    Street::addTo(h.engine());
    keep(h.engine(), 4);
  }
  EXPECT_TRUE(h.engine().loadScene(0));
  Autoplay bot(h.engine(), {.end = Autoplay::End::home, .seed = 7});
  Played r;
  while (!bot.done() && h.engine().gameTime() < 900) {
    bot.beforeFrame();
    if (!bot.stuck().empty() || bot.done()) break;
    h.frames(1);
  }
  h.seconds(3);  // the menu again, where the newest house makes its entrance
  for (const TraceEvent& ev : h.engine().trace().events()) {
    if (ev.event == "street") continue;
    r.events.push_back(std::to_string(ev.frame) + " " + ev.event + " " + ev.fields.dump());
    if (ev.event == "load_scene") r.scenes.push_back(ev.fields["index"].get<int>());
  }
  r.log = h.logTexts();
  return r;
}

TEST(StreetTest, TheSeededAutoplayPlaysTheSameWithTheStreet) {
  const Played without = autoplay(false), with = autoplay(true);
  EXPECT_EQ(with.scenes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
  EXPECT_EQ(with.scenes, without.scenes);
  EXPECT_EQ(with.events, without.events);
  EXPECT_EQ(with.log, without.log);
}

}  // namespace
}  // namespace bah::test
