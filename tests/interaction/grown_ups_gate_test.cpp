// The grown-ups' gate before the store page: what a child does, at random or
// held, does not pass it; a grown-up's sum does; a wrong answer, the timeout,
// the cross and the back key close it and leave the game as it was; the
// setting that turns it off gives back the one-tap link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/autoplay.hpp"
#include "common/harness.hpp"
#include "engine/random.hpp"
#include "engine/view.hpp"
#include "interaction/grown_ups_gate.hpp"
#include "shell/store.hpp"

namespace bah::test {
namespace {

using Gate = GrownUpsGate;

struct Menu {
  explicit Menu(std::uint64_t seed = 25) { Gate::seed(h.engine(), seed); }
  Harness h;
  Finger finger{h};
  bool open() { return h.engine().loadScene(0) && h.untilStep("step3", 10); }
  Gate* gate() { return Gate::current(h.engine()); }
  bool gateUp() { return gate() != nullptr; }
  std::vector<std::string> gateEvents() const {
    std::vector<std::string> out;
    for (auto& e : h.events("gate")) out.push_back(e.str("action"));
    return out;
  }
  Vec3 key(int digit) { return h.pos(Gate::keyName(digit)); }
  std::string answer() { return std::to_string(gate()->question().answer()); }
  void type(const std::string& digits) {
    for (const char d : digits) finger.tapAt(key(d - '0'));
  }
  // Steps that ran since `from`, leaving out the gate's own cancel.
  std::size_t stepsUnderTheGate(std::size_t from) const {
    std::size_t n = 0;
    const auto all = h.steps();
    for (std::size_t i = from; i < all.size(); ++i) n += all[i].script != Gate::kObject;
    return n;
  }
};

std::string otherDigit(char d) { return {d == '9' ? '0' : static_cast<char>(d + 1)}; }

// Every kind of touch a child makes, in random mixes, on and around the panel:
// a fresh gate each try, and out of 10,000 tries fewer than 20 pass (1 in 500).
TEST(GrownUpsGate, RandomTouchesAlmostNeverPass) {
  Menu m(2027);
  ASSERT_TRUE(m.open());
  Engine& e = m.h.engine();
  const std::size_t stepsBefore = m.h.steps().size();
  std::mt19937 rng(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const Vec3 c = e.cameraPosition();
  // Mostly on the keys, as a child drawn to the bright squares would.
  auto somewhere = [&] {
    if (pick(3) != 0 && m.gateUp()) return m.key(pick(10)) + Vec3{uniform(-0.6f, 0.6f), uniform(-0.6f, 0.6f), 0};
    return c + Vec3{uniform(-5, 5), uniform(-4, 4), 0};
  };
  // Long waits at a coarse frame rate: the gate's clock only sums dt.
  auto wait = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.25f) e.frame(0.25f);
  };
  int passes = 0, tries = 0;
  std::map<std::string, int> ends;
  for (; tries < 10000; ++tries) {
    Gate::ask(e, [&] { ++passes; });
    ASSERT_TRUE(m.gateUp());
    // Each touch stops where the gate closes: what lies under it is not the gate's.
    for (int act = 0; act < 12 && m.gateUp(); ++act) {
      switch (pick(6)) {
        case 0:
        case 1: m.finger.tapAt(somewhere()); break;
        case 2:
          m.finger.pressAt(somewhere());
          wait(uniform(0.3f, 5));
          m.finger.release();
          break;
        case 3:
          m.finger.pressAt(somewhere());
          if (m.gateUp()) m.finger.moveTo(somewhere(), 1 + pick(4));
          m.finger.release();
          break;
        case 4:
          for (int i = 0, n = 4 + pick(16); i < n && m.gateUp(); ++i) m.finger.tapAt(somewhere());
          break;
        default: wait(uniform(0.2f, 6)); break;
      }
    }
    if (Gate* g = m.gate()) g->cancel();
    m.h.frames(1);
    ASSERT_FALSE(m.gateUp());
  }
  for (auto& ev : m.h.events("gate")) ++ends[ev.str("action")];
  std::printf("random tries: %d of %d passed (wrong %d, timeout %d, cancelled %d)\n", passes, tries, ends["wrong"],
              ends["timeout"], ends["cancelled"]);
  EXPECT_LT(passes, 20);
  EXPECT_EQ(ends["passed"], passes);
  EXPECT_GT(ends["wrong"], tries / 2) << "most tries end on a complete wrong answer, so the pad was reached";
  EXPECT_TRUE(m.h.device().urls.empty()) << "the gate was asked directly: only its own pass ran";
  EXPECT_EQ(m.stepsUnderTheGate(stepsBefore), 0u) << "nothing under the gate took a touch";
}

TEST(GrownUpsGate, HoldsAndOneKeyMashedNeverPass) {
  struct Case {
    std::string name;
    std::function<void(Menu&)> act;
  };
  std::vector<Case> cases;
  cases.reserve(23);
  for (int d = 0; d < 10; ++d)
    cases.push_back({"a 3 s press on key " + std::to_string(d), [d](Menu& m) {
                       m.finger.pressAt(m.key(d));
                       m.finger.hold(180);
                       m.finger.release();
                     }});
  for (int d = 0; d < 10; ++d)
    cases.push_back({"key " + std::to_string(d) + " mashed", [d](Menu& m) {
                       for (int i = 0; i < 12 && m.gateUp(); ++i) m.finger.tapAt(m.key(d));
                     }});
  cases.push_back({"a press held 20 s on the answer's first key", [](Menu& m) {
                     m.finger.pressAt(m.key(m.answer()[0] - '0'));
                     m.finger.hold(20 * 60);
                     m.finger.release();
                   }});
  cases.push_back({"a press that wobbles over the answer's keys and along the pad", [](Menu& m) {
                     const std::string a = m.answer();
                     m.finger.pressAt(m.key(a[0] - '0'));
                     m.finger.moveTo(m.key(a[1] - '0'), 30);
                     m.finger.moveTo(m.key(a[2] - '0'), 30);
                     for (int i = 0; i < 10; ++i) m.finger.moveTo(m.key(i), 6);
                     m.finger.release();
                   }});
  cases.push_back({"long presses on the question, the answer line, the title and the shade", [](Menu& m) {
                     for (const char* what : {Gate::kQuestion, "gateSlot1", "gateTitle", "gateShade"}) {
                       m.finger.press(what);
                       m.finger.hold(150);
                       m.finger.release();
                     }
                     m.finger.pressAt(m.h.engine().cameraPosition() + Vec3{-5.8f, 3.2f, 0});
                     m.finger.hold(150);
                     m.finger.release();
                   }});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    ASSERT_TRUE(m.open());
    m.finger.tap("rate");
    ASSERT_TRUE(m.gateUp());
    const std::size_t steps = m.h.steps().size();
    c.act(m);
    m.h.frames(2);
    EXPECT_TRUE(m.h.device().urls.empty());
    const auto events = m.gateEvents();
    EXPECT_EQ(std::count(events.begin(), events.end(), "passed"), 0);
    if (Gate* g = m.gate(); g && c.name.find("mashed") == std::string::npos) {
      EXPECT_LE(g->entered().size(), 1u) << "one digit a press, however long";
    }
    EXPECT_EQ(m.stepsUnderTheGate(steps), 0u);
  }
}

TEST(GrownUpsGate, TheRightAnswerOpensTheStoreOnce) {
  Menu m;
  ASSERT_TRUE(m.open());
  m.finger.tap("rate");
  ASSERT_TRUE(m.gateUp());
  const Gate::Question q = m.gate()->question();
  EXPECT_GE(q.a, 10);
  EXPECT_LE(q.a, 99);
  EXPECT_GE(q.b, 10);
  EXPECT_LE(q.b, 99);
  EXPECT_EQ(m.h.obj(Gate::kQuestion)->text->text, std::to_string(q.a) + " + " + std::to_string(q.b) + " =");
  const std::string a = m.answer();
  ASSERT_EQ(a.size(), 3u) << "three digits: a random child gets them right one time in a thousand";
  m.type(a.substr(0, 2));
  EXPECT_EQ(m.h.obj("gateSlot0")->text->text, a.substr(0, 1)) << "the answer line shows the digits entered";
  EXPECT_EQ(m.h.obj("gateSlot1")->text->text, a.substr(1, 1));
  EXPECT_EQ(m.h.obj("gateSlot2")->text->text, "");
  EXPECT_TRUE(m.h.device().urls.empty());
  m.type(a.substr(2));
  EXPECT_EQ(m.h.device().urls, std::vector<std::string>{storePageUrl()});
  m.h.frames(2);
  EXPECT_FALSE(m.gateUp());
  EXPECT_EQ(m.h.device().urls.size(), 1u);
  EXPECT_EQ(m.gateEvents(), (std::vector<std::string>{"shown", "passed"}));
}

TEST(GrownUpsGate, AWrongAnswerClosesIt) {
  struct Case {
    const char* name;
    std::function<std::string(const std::string&)> wrong;
  } cases[] = {
      {"the last digit wrong", [](const std::string& a) { return a.substr(0, 2) + otherDigit(a[2]); }},
      {"the first digit wrong", [](const std::string& a) { return otherDigit(a[0]) + a.substr(1); }},
      {"the right digits turned round", [](const std::string& a) { return std::string(a.rbegin(), a.rend()); }},
      {"all zeros", [](const std::string&) { return std::string("000"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    ASSERT_TRUE(m.open());
    m.finger.tap("rate");
    const std::string a = m.answer(), typed = c.wrong(a);
    if (typed == a) continue;  // a palindrome turned round
    m.type(typed.substr(0, 2));
    EXPECT_TRUE(m.gateUp()) << "judged only once the answer has all its digits";
    m.type(typed.substr(2));
    m.h.frames(2);
    EXPECT_FALSE(m.gateUp());
    EXPECT_TRUE(m.h.device().urls.empty());
    EXPECT_EQ(m.gateEvents(), (std::vector<std::string>{"shown", "wrong"}));
    m.finger.tap("play");
    EXPECT_TRUE(m.h.untilScene(1, 30)) << "the menu plays on";
  }
}

TEST(GrownUpsGate, ClosesByItselfAfterFifteenSecondsWithoutADigit) {
  struct Case {
    const char* name;
    bool digitAtTen;  // restarts the clock
    double stillUpAt, closedBy;
  } cases[] = {
      {"left alone", false, Gate::kTimeoutSeconds - 0.05, Gate::kTimeoutSeconds + 0.05},
      {"one right digit at 10 s", true, 10 + Gate::kTimeoutSeconds - 0.05, 10 + Gate::kTimeoutSeconds + 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Menu m;
    ASSERT_TRUE(m.open());
    m.finger.tap("rate");
    const double opened = m.h.engine().gameTime();
    // Taps on the shade and the panel do not keep it open.
    for (int i = 0; i < 5; ++i) {
      m.finger.tap("gateShade");
      m.finger.tap(Gate::kQuestion);
    }
    if (c.digitAtTen) {
      m.h.seconds(10 - (m.h.engine().gameTime() - opened) - 1 / 60.0);
      m.type(m.answer().substr(0, 1));
    }
    m.h.seconds(c.stillUpAt - (m.h.engine().gameTime() - opened));
    EXPECT_TRUE(m.gateUp()) << "at " << m.h.engine().gameTime() - opened << " s";
    m.h.seconds(c.closedBy - (m.h.engine().gameTime() - opened));
    EXPECT_FALSE(m.gateUp()) << "at " << m.h.engine().gameTime() - opened << " s";
    EXPECT_EQ(m.gateEvents(), (std::vector<std::string>{"shown", "timeout"}));
    EXPECT_TRUE(m.h.device().urls.empty());
  }
}

TEST(GrownUpsGate, CancelLeavesTheGameAsItWas) {
  for (const bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "the cross");
    Menu m;
    ASSERT_TRUE(m.open());
    m.finger.tap("rate");
    m.type(m.answer().substr(0, 1));
    if (byBackKey) {
      m.h.engine().backKey();
      m.h.frames(1);
    } else {
      m.finger.tap(Gate::kClose);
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
  m.h.engine().settings().setInt(Gate::kSetting, 0);
  ASSERT_TRUE(m.open());
  m.finger.tap("rate");
  EXPECT_FALSE(m.gateUp());
  EXPECT_EQ(m.h.device().urls, std::vector<std::string>{storePageUrl()});
  EXPECT_TRUE(m.gateEvents().empty());
}

// The questions a run of openings asks, each cancelled at once.
std::vector<Gate::Question> questions(Harness& h, int n) {
  std::vector<Gate::Question> out;
  for (int i = 0; i < n; ++i) {
    Gate::ask(h.engine(), [] {});
    out.push_back(Gate::current(h.engine())->question());
    Gate::current(h.engine())->cancel();
    h.frames(1);
  }
  return out;
}

TEST(GrownUpsGate, ANewQuestionEachTimeItOpens) {
  Harness h;
  Gate::seed(h.engine(), 5);
  ASSERT_TRUE(h.engine().loadScene(0));
  Random engines = h.engine().random();
  const auto asked = questions(h, 200);
  std::set<int> answers;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(asked[i].answer(), 100);
    EXPECT_LE(asked[i].answer(), 198);
    EXPECT_NE(asked[i].answer(), 111);
    if (i > 0) {
      EXPECT_NE(asked[i].answer(), asked[i - 1].answer()) << "never the same answer twice in a row";
    }
    answers.insert(asked[i].answer());
  }
  EXPECT_GT(answers.size(), 60u) << "answers spread over the range";
  EXPECT_EQ(h.engine().random().next(), engines.next()) << "the engine's random stream is not drawn from";

  Harness again;
  Gate::seed(again.engine(), 5);
  EXPECT_EQ(questions(again, 200), asked) << "a seed repeats its questions";
  Harness other;
  Gate::seed(other.engine(), 6);
  EXPECT_NE(questions(other, 20), questions(again, 20));
  Harness unseeded1, unseeded2;  // as a window or the page: from the system's entropy
  EXPECT_NE(questions(unseeded1, 20), questions(unseeded2, 20));
}

// Every screen shape: the panel whole in the design frame, keys of a finger's
// size that do not overlap and each take the touch at its middle.
TEST(GrownUpsGate, FitsEveryScreenShape) {
  for (const Viewport v : {Viewport{1280, 720}, Viewport{1024, 768}, Viewport{720, 720}, Viewport{2560, 1080}}) {
    SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height));
    Menu m;
    m.h.engine().setViewport(v);
    ASSERT_TRUE(m.open());
    m.finger.tap("rate");
    ASSERT_TRUE(m.gateUp());
    const WorldRect frame = View::designFrame(m.h.engine().cameraPosition());
    const WorldRect seen = m.h.engine().visibleWorld();
    const Vec3 panel = m.h.pos("gatePanel");
    const Vec2 size = m.h.obj("gatePanel")->sprite->size;
    EXPECT_GE(panel.x - size.x / 2, frame.x0);
    EXPECT_LE(panel.x + size.x / 2, frame.x1);
    EXPECT_GE(panel.y - size.y / 2, frame.y0);
    EXPECT_LE(panel.y + size.y / 2, frame.y1);
    const Vec2 shade = m.h.obj("gateShade")->hitArea->size;
    EXPECT_GE(shade.x, seen.x1 - seen.x0);
    EXPECT_GE(shade.y, seen.y1 - seen.y0);
    std::vector<std::string> targets{Gate::kClose};
    for (int d = 0; d < 10; ++d) targets.push_back(Gate::keyName(d));
    for (std::size_t i = 0; i < targets.size(); ++i) {
      SCOPED_TRACE(targets[i]);
      const Object* o = m.h.obj(targets[i]);
      ASSERT_TRUE(o && o->hitArea);
      EXPECT_GE(o->hitArea->size.x, 1);
      EXPECT_GE(o->hitArea->size.y, 1);
      const Vec3 p = m.h.pos(targets[i]);
      EXPECT_EQ(m.h.engine().hitTest(p), m.h.find(targets[i]));
      constexpr float kTol = 1e-4f;
      EXPECT_GE(p.x - o->hitArea->size.x / 2, panel.x - size.x / 2 - kTol);
      EXPECT_LE(p.x + o->hitArea->size.x / 2, panel.x + size.x / 2 + kTol);
      EXPECT_GE(p.y - o->hitArea->size.y / 2, panel.y - size.y / 2 - kTol);
      EXPECT_LE(p.y + o->hitArea->size.y / 2, panel.y + size.y / 2 + kTol);
      for (std::size_t j = 0; j < i; ++j) {
        const Object* q = m.h.obj(targets[j]);
        const Vec3 r = m.h.pos(targets[j]);
        const bool apart = std::abs(p.x - r.x) >= (o->hitArea->size.x + q->hitArea->size.x) / 2 - kTol ||
                           std::abs(p.y - r.y) >= (o->hitArea->size.y + q->hitArea->size.y) / 2 - kTol;
        EXPECT_TRUE(apart) << "overlaps " << targets[j];
      }
    }
  }
}

TEST(GrownUpsGate, TheAutoplayPassesItAsAGrownUpWouldInUnderTenSeconds) {
  struct Case {
    const char* name;
    int scene;
    const char* rate;
    double settle;
  } cases[] = {
      {"the menu's rate", 0, "rate", 0}, {"the finale's rateUs", 11, "rateUs", 1.2},  // the rate button lands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    Finger finger{h};
    ASSERT_TRUE(h.engine().loadScene(c.scene));
    ASSERT_TRUE(h.untilStep("step3", 20));
    h.seconds(c.settle);
    finger.tap(c.rate);
    ASSERT_NE(Gate::current(h.engine()), nullptr);
    const double opened = h.engine().gameTime();
    Autoplay bot(h.engine(), {.end = Autoplay::End::home});
    for (int i = 0; i < 20 * 60 && h.device().urls.empty(); ++i) {
      bot.beforeFrame();
      h.frames(1);
    }
    const double took = h.engine().gameTime() - opened;
    std::printf("autoplay past the gate (%s): %.2f s\n", c.name, took);
    EXPECT_EQ(h.device().urls, std::vector<std::string>{storePageUrl()});
    EXPECT_LT(took, 10);
    EXPECT_GT(took, 1.5) << "it reads and adds up first";
  }
}

}  // namespace
}  // namespace bah::test
