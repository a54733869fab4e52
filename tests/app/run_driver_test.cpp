// How a run ends on each host: the rules the headless loop, the window and
// the page differ by.
#include "app/run_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "app/options.hpp"
#include "common/harness.hpp"

namespace bah::test {
namespace {

using Host = RunDriver::Host;
using Next = RunDriver::Next;

const char* nameOf(Host h) { return h == Host::headless ? "headless" : h == Host::window ? "window" : "page"; }

struct DriverRun {
  Harness h;
  Options o;
  RunDriver d;
  DriverRun(const std::string& assets, Options opts, Host host)
      : h(assets), o(std::move(opts)), d(h.engine(), o, host) {
    plugInAds(h.engine(), std::make_unique<AdsSim>(AdsSimSettings{}));
    h.engine().setViewport({1280, 720});
  }
  // Frames of `dt` until the driver says other than play or `until` holds; what it said last.
  Next play(float dt, const std::function<bool()>& until, long limit = 20000) {
    Next next = Next::play;
    for (long i = 0; i < limit && next == Next::play && !until(); ++i) next = d.frame(dt, dt);
    return next;
  }
};

Options autoplay(int scene) {
  Options o;
  o.autoplay = true;
  o.autoplayEnd = "stay";
  o.scene = scene;
  return o;
}

// A scene with nothing to do: the autoplay gives up after its patience.
TEST(RunDriver, AStuckAutoplayFailsOnlyAHeadlessRun) {
  const struct Case {
    Host host;
    Next said;
    int exit;
  } cases[] = {{Host::headless, Next::stop, 1}, {Host::window, Next::play, 0}, {Host::page, Next::play, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.host));
    DriverRun r(std::string(BAH_FIXTURES_DIR) + "/engine", autoplay(0), c.host);
    ASSERT_TRUE(r.d.start());
    EXPECT_EQ(r.play(kFrame, [&] { return !r.d.stuck().empty(); }), c.said);
    EXPECT_NE(r.d.stuck().find("made no progress"), std::string::npos) << r.d.stuck();
    if (c.said == Next::play) {
      // Logged, let go, and the player plays on.
      EXPECT_FALSE(r.d.autoplaying());
      EXPECT_EQ(r.h.errors(), std::vector<std::string>{r.d.stuck()});
      EXPECT_EQ(r.d.frame(kFrame, kFrame), Next::play);
    }
    EXPECT_EQ(r.d.finish(), c.exit);
  }
}

// A developer's misnamed step: one line everywhere; it ends only a headless run.
TEST(RunDriver, AMisnamedStepFailsOnlyAHeadlessRun) {
  const struct Case {
    Host host;
    Next said;
    int exit;
  } cases[] = {{Host::headless, Next::stop, 1}, {Host::window, Next::play, 0}, {Host::page, Next::play, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.host));
    Options o;
    o.scene = 1;
    DriverRun r(BAH_ASSETS_DIR, o, c.host);
    ASSERT_TRUE(r.d.start());
    EXPECT_EQ(r.d.frame(kFrame, kFrame), Next::play);
    Component* scene1 = r.h.engine().script(r.h.find("scene1"), "scene1");
    ASSERT_NE(scene1, nullptr);
    r.h.engine().runStep(*scene1, "st7x");
    ASSERT_EQ(r.h.errors().size(), 1u);
    EXPECT_NE(r.h.errors()[0].find("\"st7x\""), std::string::npos) << r.h.errors()[0];
    EXPECT_EQ(r.d.frame(kFrame, kFrame), c.said);
    EXPECT_EQ(r.d.finish(), c.exit);
  }
}

TEST(RunDriver, TheAutoplaysEndStopsTheRunButOnAPageThePlayerTakesOver) {
  for (Host host : {Host::headless, Host::window, Host::page}) {
    SCOPED_TRACE(nameOf(host));
    DriverRun r(BAH_ASSETS_DIR, autoplay(10), host);
    ASSERT_TRUE(r.d.start());
    const Next said = r.play(kFrame, [] { return false; });
    EXPECT_TRUE(r.d.stuck().empty()) << r.d.stuck();
    EXPECT_EQ(r.h.engine().sceneIndex(), 11);
    if (host == Host::page) {
      EXPECT_EQ(said, Next::handOver);
      EXPECT_EQ(r.d.autoplayEndedAt(), r.h.engine().frameIndex());
      EXPECT_FALSE(r.d.autoplaying());
      EXPECT_EQ(r.d.frame(kFrame, kFrame), Next::play);
    } else {
      EXPECT_EQ(said, Next::stop);
      EXPECT_EQ(r.d.autoplayEndedAt(), -1);
      EXPECT_EQ(r.d.finish(), 0);
    }
  }
}

// Headless frames are 1/--fps each, so --seconds is a frame count there; a
// window's frames are as long as the display makes them.
TEST(RunDriver, SecondsCountFramesHeadlessAndGameTimeElsewhere) {
  const struct Case {
    Host host;
    double seconds;
    float dt;
    long frames;
  } cases[] = {
      {Host::headless, 0.5, 1.0f / 60, 30}, {Host::headless, 0.1, 1.0f / 60, 6}, {Host::window, 0.5, 1.0f / 30, 15},
      {Host::window, 0.5, 1.0f / 144, 72},  {Host::page, 0.5, 1.0f / 30, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.host)) + " " + std::to_string(c.seconds) + " s in frames of " +
                 std::to_string(c.dt));
    Options o;
    o.seconds = c.seconds;
    DriverRun r(std::string(BAH_FIXTURES_DIR) + "/engine", o, c.host);
    ASSERT_TRUE(r.d.start());
    EXPECT_EQ(r.play(c.dt, [&] { return r.d.over(); }), Next::play);
    EXPECT_EQ(r.h.engine().frameIndex(), c.frames);
    EXPECT_EQ(r.d.finish(), 0);
  }
}

}  // namespace
}  // namespace bah::test
