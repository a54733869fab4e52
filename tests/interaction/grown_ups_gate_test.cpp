// The grown-ups' gate before the store page: what a child does never passes
// it, a grown-up's hold does, cancelling leaves the game as it was, and the
// setting that turns it off gives back the one-tap link.
#include <gtest/gtest.h>

#include "app/autoplay.hpp"
#include "common/harness.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "shell/store.hpp"

namespace bah::test {
namespace {

struct Menu {
  Harness h;
  Finger finger{h};
  bool open() { return h.engine().loadScene(0) && h.untilStep("step3", 10); }
  bool gateUp() { return GrownUpsGate::current(h.engine()) != nullptr; }
  std::vector<std::string> gateEvents() const {
    std::vector<std::string> out;
    for (auto& e : h.events("gate")) out.push_back(e.str("action"));
    return out;
  }
  Vec3 hold() { return h.pos(GrownUpsGate::kHold); }
};

TEST(GrownUpsGate, WhatAChildDoesDoesNotPass) {
  struct Case {
    const char* name;
    std::function<void(Menu&)> act;
  } cases[] = {
      {"one tap on the hold button", [](Menu& m) { m.finger.tapAt(m.hold()); }},
      {"many fast taps",
       [](Menu& m) {
         for (int i = 0; i < 40; ++i) m.finger.tapAt(m.hold());
       }},
      {"a hold a little too short",
       [](Menu& m) {
         m.finger.pressAt(m.hold());
         m.finger.hold(static_cast<int>((GrownUpsGate::kHoldSeconds - 0.3) * 60));
         m.finger.release();
       }},
      {"two short holds that add up",
       [](Menu& m) {
         for (int i = 0; i < 2; ++i) {
           m.finger.pressAt(m.hold());
           m.finger.hold(70);
           m.finger.release();
         }
       }},
      {"a hold that slides off the button",
       [](Menu& m) {
         m.finger.pressAt(m.hold());
         m.finger.hold(60);
         m.finger.moveTo(m.hold() + Vec3{2.2f, 0, 0}, 5);
         m.finger.hold(120);
         m.finger.release();
       }},
      {"taps and holds everywhere else",
       [](Menu& m) {
         for (float x = -6; x <= 6; x += 1.5f)
           for (float y = -3.4f; y <= 3.4f; y += 1.7f) {
             const Vec3 p = m.h.engine().cameraPosition() + Vec3{x, y, 0};
             if (std::abs(p.x - m.hold().x) < 1.2f && std::abs(p.y - m.hold().y) < 1.2f) continue;
             if ((p - m.h.pos(GrownUpsGate::kClose)).length() < 0.9f) continue;
             m.finger.pressAt(p);
             m.finger.hold(150);
             m.finger.release();
           }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    ASSERT_TRUE(m.open());
    const std::size_t steps = m.h.steps().size();
    m.finger.tap("rate");
    ASSERT_TRUE(m.gateUp());
    c.act(m);
    m.h.frames(2);
    EXPECT_TRUE(m.h.device().urls.empty());
    EXPECT_TRUE(m.gateUp());
    EXPECT_EQ(m.h.steps().size(), steps + 1) << "only rate ran: nothing under the gate took a tap";
  }
}

TEST(GrownUpsGate, AGrownUpsHoldOpensTheStoreOnce) {
  Menu m;
  ASSERT_TRUE(m.open());
  m.finger.tap("rate");
  m.finger.pressAt(m.hold());
  m.finger.hold(static_cast<int>(GrownUpsGate::kHoldSeconds * 60) + 2);
  EXPECT_EQ(m.h.device().urls, std::vector<std::string>{storePageUrl()});
  m.finger.hold(60);
  m.finger.release();
  m.h.frames(2);
  EXPECT_FALSE(m.gateUp());
  EXPECT_EQ(m.h.device().urls.size(), 1u);
  EXPECT_EQ(m.gateEvents(), (std::vector<std::string>{"shown", "passed"}));
}

TEST(GrownUpsGate, CancelLeavesTheGameAsItWas) {
  for (const bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "the cross");
    Menu m;
    ASSERT_TRUE(m.open());
    m.finger.tap("rate");
    if (byBackKey) {
      m.h.engine().backKey();
      m.h.frames(1);
    } else {
      m.finger.tap(GrownUpsGate::kClose);
    }
    m.h.frames(2);
    EXPECT_FALSE(m.gateUp());
    EXPECT_TRUE(m.h.device().urls.empty());
    EXPECT_EQ(m.gateEvents(), (std::vector<std::string>{"shown", "cancelled"}));
    EXPECT_NEAR(m.h.pos("pop").x, 9, 1e-3) << "the back key that cancelled did not open the exit dialog";
    m.finger.tap("play");
    EXPECT_TRUE(m.h.untilScene(1, 30)) << "the menu plays on";
  }
}

TEST(GrownUpsGate, OffBySettingTheLinkOpensAtOnce) {
  Menu m;
  m.h.engine().settings().setInt(GrownUpsGate::kSetting, 0);
  ASSERT_TRUE(m.open());
  m.finger.tap("rate");
  EXPECT_FALSE(m.gateUp());
  EXPECT_EQ(m.h.device().urls, std::vector<std::string>{storePageUrl()});
  EXPECT_TRUE(m.gateEvents().empty());
}

TEST(GrownUpsGate, StandsBeforeTheFinalesRateButtonAndTheAutoplayPassesIt) {
  Harness h;
  Finger finger{h};
  ASSERT_TRUE(h.engine().loadScene(11));
  ASSERT_TRUE(h.untilStep("step3", 20));
  h.seconds(1.2);  // the rate button lands
  finger.tap("rateUs");
  ASSERT_NE(GrownUpsGate::current(h.engine()), nullptr);
  EXPECT_TRUE(h.device().urls.empty());
  Autoplay bot(h.engine(), {.end = Autoplay::End::home});
  for (int i = 0; i < 600 && h.device().urls.empty(); ++i) {
    bot.beforeFrame();
    h.frames(1);
  }
  EXPECT_EQ(h.device().urls, std::vector<std::string>{storePageUrl()});
}

}  // namespace
}  // namespace bah::test
