#include <gtest/gtest.h>

#include "common/harness.hpp"
#include "common/recorder.hpp"

namespace bah::test {
namespace {

struct EngineRig {
  Harness h{BAH_FIXTURES_DIR "/engine", false};
  EngineRig() {
    h.engine().registry().add<Recorder>();
    h.engine().setViewport({1280, 720});
  }
  Engine& e() { return h.engine(); }
};

// Removes itself in update; the rest of its handler still runs. It is freed
// at the end of the frame, so what it saw is kept outside it.
struct RemoverSaw {
  int updates = 0;
  bool finished = false;
};
class SelfRemover : public Script {
  BAH_COMPONENT(SelfRemover)
 public:
  RemoverSaw* saw = nullptr;
  void update() override {
    ++saw->updates;
    engine().remove(this);
    saw->finished = true;
  }
};

TEST(Engine, FrameOrderStartPointerUpdateTweensTimersThenEndOfFrame) {
  EngineRig r;
  const ObjectId id = r.h.world().create("thing");
  r.e().get(id)->hitArea = HitArea{};
  auto* rec = r.e().add<Recorder>(id);
  r.e().tweens().add(id, TweenKind::move, {.x = 1, .time = 0, .then = "a", .thenTarget = id});
  r.e().after(*rec, 0, "b");
  r.e().routine(*rec, Engine::Wait::endOfFrame, 0, [rec] { rec->hooks.push_back("endOfFrame"); });
  r.e().pointerDown(r.e().worldToScreen({0, 0, 0}));
  r.h.frames(1);
  const std::vector<std::string> want{"start", "press", "update", "a", "b", "endOfFrame"};
  EXPECT_EQ(rec->hooks, want);
  rec->hooks.clear();
  r.h.frames(1);  // held: drag every frame after the press
  EXPECT_EQ(rec->hooks, (std::vector<std::string>{"drag", "update"}));
}

TEST(Engine, StartRunsInTheFirstFrameAfterBeingAdded) {
  EngineRig r;
  const ObjectId id = r.h.world().create("thing");
  auto* rec = r.e().add<Recorder>(id);
  EXPECT_TRUE(rec->hooks.empty());
  r.h.frames(1);
  EXPECT_EQ(rec->hooks.front(), "start");
}

TEST(Engine, RemovalTakesEffectAtTheEndOfTheFrame) {
  EngineRig r;
  const ObjectId id = r.h.world().create("thing");
  RemoverSaw saw;
  r.e().add<SelfRemover>(id)->saw = &saw;
  auto* rec = r.e().add<Recorder>(id);
  r.h.frames(1);  // start
  r.h.frames(1);  // update: removes itself, the handler finishes
  EXPECT_TRUE(saw.finished);
  EXPECT_EQ(saw.updates, 1);
  EXPECT_EQ(r.e().get<SelfRemover>(id), nullptr);
  r.h.frames(2);
  EXPECT_EQ(r.e().get(id)->components.size(), 1u);
  EXPECT_EQ(r.e().get<Recorder>(id), rec);
}

TEST(Engine, DestroyAtEndOfFrameOrAtOnce) {
  EngineRig r;
  const ObjectId later = r.h.world().create("later");
  const ObjectId now = r.h.world().create("now");
  r.h.world().create("kid", later);
  r.e().destroy(later);
  r.e().destroyNow(now);
  EXPECT_EQ(r.e().get(now), nullptr);
  EXPECT_NE(r.e().get(later), nullptr);  // still there for the rest of the frame
  r.h.frames(1);
  EXPECT_EQ(r.e().get(later), nullptr);
  EXPECT_FALSE(r.e().find("kid").valid());
}

TEST(Engine, StepsRunByNameOnlyWhenTheNameIsKnown) {
  EngineRig r;
  const ObjectId id = r.h.world().create("thing");
  auto* rec = r.e().add<Recorder>(id);
  for (const char* name : {"", "nosuch", "Done"}) r.e().runStep(id, name);  // names are exact
  EXPECT_TRUE(rec->calls.empty());
  EXPECT_TRUE(r.h.steps().empty());
  r.e().runStep(id, "done");
  ASSERT_EQ(r.h.steps().size(), 1u);
  EXPECT_EQ(r.h.steps()[0].script, "Recorder");
}

TEST(Engine, DelayedStepsFireOnTimeInGameTime) {
  EngineRig r;
  auto* rec = r.e().add<Recorder>(r.h.world().create("thing"));
  r.e().after(*rec, 3, "done");
  r.h.seconds(3.0 - 2 * kFrame);
  EXPECT_EQ(rec->count("done"), 0);  // not before
  r.h.frames(3);
  EXPECT_EQ(rec->count("done"), 1);  // just after
  EXPECT_NEAR(rec->calls[0].t, 3.0, 1.5 * kFrame);
}

TEST(Engine, SceneLoadDropsTheOldSceneButKeepsPersistentObjects) {
  EngineRig r;
  ASSERT_TRUE(r.e().loadScene(0));
  const ObjectId keeper = r.e().find("keeper");
  const ObjectId crate = r.e().find("crate");
  auto* rec = r.e().add<Recorder>(crate);
  auto* kept = r.e().add<Recorder>(keeper);
  r.e().after(*rec, 0.5f, "done");
  r.e().after(*kept, 0.5f, "done");
  r.e().tweens().add(crate, TweenKind::move, {.x = 9, .time = 1});
  r.e().tweens().add(keeper, TweenKind::move,
                     {.x = 9, .time = 1, .ease = Ease::linear, .then = "a", .thenTarget = keeper});
  r.e().requestLoad(1);
  r.h.frames(1);
  EXPECT_EQ(r.e().sceneIndex(), 1);
  EXPECT_EQ(r.e().get(crate), nullptr);      // the old handle reads as gone
  EXPECT_TRUE(r.e().find("crate").valid());  // the new scene's own crate
  EXPECT_EQ(r.e().get(keeper), r.e().get(r.e().find("keeper")));
  r.h.seconds(2);
  EXPECT_EQ(kept->count("done"), 1);  // the persistent object's timer and tween live on
  EXPECT_EQ(kept->count("a"), 1);
  EXPECT_EQ(r.e().tweens().count(), 0u);
  EXPECT_EQ(r.h.events("load_scene").size(), 2u);
}

TEST(Engine, ReparentingKeepsTheWorldPosition) {
  EngineRig r;
  World& w = r.h.world();
  const ObjectId truck = w.create("truck");
  const ObjectId log = w.create("log");
  w.get(truck)->position = {3, -1, 0};
  w.get(truck)->rotation.z = 90;
  w.get(truck)->scale = {2, 2, 1};
  w.get(log)->position = {1, 1, 0};
  w.setParent(log, truck);
  EXPECT_NEAR(w.worldPosition(log).x, 1, 1e-4);
  EXPECT_NEAR(w.worldPosition(log).y, 1, 1e-4);
  w.get(truck)->position.x += 5;  // rides along
  EXPECT_NEAR(w.worldPosition(log).x, 6, 1e-4);
  w.setParent(log, {});
  EXPECT_NEAR(w.get(log)->position.x, 6, 1e-4);
}

TEST(Engine, PointerReachesTheTopmostHitAreaOnce) {
  EngineRig r;
  ASSERT_TRUE(r.e().loadScene(0));
  r.h.frames(1);
  auto* crate = r.e().add<Recorder>(r.e().find("crate"));
  auto* back = r.e().add<Recorder>(r.e().find("back"));
  r.h.frames(1);
  crate->hooks.clear();
  Finger f(r.h);
  f.pressAt({-2, 0, 0});  // both cover this point; crate has the higher order
  f.moveTo({-1, 0, 0}, 3);
  f.release();
  EXPECT_EQ(std::count(crate->hooks.begin(), crate->hooks.end(), "press"), 1);
  EXPECT_EQ(std::count(crate->hooks.begin(), crate->hooks.end(), "drag"), 3);
  EXPECT_EQ(std::count(crate->hooks.begin(), crate->hooks.end(), "release"), 1);
  EXPECT_EQ(std::count(back->hooks.begin(), back->hooks.end(), "press"), 0);
  f.tapAt({-0.5f, 1.5f, 0});  // only the back covers this one
  EXPECT_EQ(std::count(back->hooks.begin(), back->hooks.end(), "press"), 1);
}

TEST(Engine, ButtonsRunTheirStepOnlyWhileEnabled) {
  EngineRig r;
  const ObjectId target = r.h.world().create("target");
  auto* rec = r.e().add<Recorder>(target);
  const ObjectId btn = r.h.world().create("btn");
  r.e().get(btn)->button = Button{"target", "done", true};
  r.e().get(btn)->hitArea = HitArea{};
  Finger f(r.h);
  r.e().setButtonEnabled(btn, false);
  f.tapAt({0, 0, 0});
  EXPECT_EQ(rec->count("done"), 0);
  r.e().setButtonEnabled(btn, true);
  f.tapAt({0, 0, 0});
  EXPECT_EQ(rec->count("done"), 1);
  EXPECT_EQ(r.h.events("button").size(), 2u);
}

// A small picture still takes a fingertip's touch, but never one that lands
// on another object's own area; a scaled-down object widens in world units.
TEST(Engine, SmallTouchTargetsTakeAFingertipWithoutStealing) {
  EngineRig r;
  World& w = r.h.world();
  auto make = [&](const char* name, Vec3 at, Vec2 size, float scale, int order) {
    const ObjectId id = w.create(name);
    Object* o = w.get(id);
    o->position = at;
    o->scale = {scale, scale, 1};
    o->hitArea = HitArea{size, {}, true, false};
    o->sprite = Sprite{};
    o->sprite->order = order;
    return id;
  };
  const ObjectId nail = make("nail", {0, 0, 0}, {0.3f, 0.3f}, 1, 10);
  const ObjectId tiny = make("tiny", {3, 0, 0}, {1, 1}, 0.2f, 0);    // 0.2 × 0.2 in the world
  const ObjectId board = make("board", {0.9f, 0, 0}, {1, 1}, 1, 0);  // under the nail's widened area
  struct Case {
    const char* name;
    Vec3 touch;
    ObjectId want;
  } cases[] = {
      {"on the nail", {0.1f, 0.1f, 0}, nail},
      {"beside the nail, within a fingertip", {-0.45f, 0.3f, 0}, nail},
      {"past a fingertip", {-0.55f, 0, 0}, {}},
      {"on the board's own area, near the nail", {0.42f, 0, 0}, board},
      {"tiny, within a fingertip in world units", {3.45f, -0.45f, 0}, tiny},
      {"tiny, past it", {3.6f, 0, 0}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(r.e().hitTest(c.touch), c.want) << c.name;
}

// Issues one move from the place it is told and notes when the move ends.
enum class IssuedFrom { start, update, press, drag, release, button, completion, delayedStep, endOfFrame };
class Issuer : public Script {
  BAH_COMPONENT(Issuer)
 public:
  IssuedFrom from{};
  TweenArgs command;
  double issuedAt = -1, endedAt = -1;

  void start() override {
    switch (from) {
      case IssuedFrom::start: go(); break;
      case IssuedFrom::completion: tween(self(), TweenKind::scale, {.x = 2, .time = 0.25f, .then = "go"}); break;
      case IssuedFrom::delayedStep: after(0.25f, "go"); break;
      case IssuedFrom::endOfFrame: engine().routine(*this, Engine::Wait::endOfFrame, 0, [this] { go(); }); break;
      default: break;
    }
  }
  void update() override { once(IssuedFrom::update); }
  void press() override { once(IssuedFrom::press); }
  void drag() override { once(IssuedFrom::drag); }
  void release() override { once(IssuedFrom::release); }
  void go() {
    issuedAt = engine().gameTime();
    tween(self(), TweenKind::move, command);
  }
  void ended() { endedAt = engine().gameTime(); }
  std::span<const StepEntry> steps() const override {
    static constexpr StepEntry kSteps[] = {BAH_STEP(Issuer, go), BAH_STEP(Issuer, ended)};
    return kSteps;
  }

 private:
  void once(IssuedFrom here) {
    if (from == here && issuedAt < 0) go();
  }
};

// "Starts at once and lasts T": from the issue to the completion step is the
// command's delay and time, rounded up to whole frames, wherever it was
// issued: in the frame's hooks before the tween pass, in a completion during
// it, or in a delayed step or end-of-frame routine after it.
TEST(Engine, ACommandLastsItsFullTimeFromWhereverItIsIssued) {
  const IssuedFrom places[] = {IssuedFrom::start,      IssuedFrom::update,      IssuedFrom::press,
                               IssuedFrom::drag,       IssuedFrom::release,     IssuedFrom::button,
                               IssuedFrom::completion, IssuedFrom::delayedStep, IssuedFrom::endOfFrame};
  const char* names[] = {"start",  "update",     "press",        "drag",        "release",
                         "button", "completion", "delayed step", "end of frame"};
  const struct { float time, delay; } commands[] = {{1, 0}, {0.35f, 0}, {0.5f, 0.25f}};
  for (int fps : {30, 60, 120}) {
    const float dt = 1.0f / static_cast<float>(fps);
    for (const auto& c : commands) {
      for (std::size_t p = 0; p < std::size(places); ++p) {
        SCOPED_TRACE(::testing::Message()
                     << names[p] << " at " << fps << " fps, time " << c.time << ", delay " << c.delay);
        EngineRig r;
        const ObjectId id = r.h.world().create("thing");
        r.e().get(id)->hitArea = HitArea{};
        if (places[p] == IssuedFrom::button) r.e().get(id)->button = Button{"thing", "go", true};
        auto* issuer = r.e().add<Issuer>(id);
        issuer->from = places[p];
        issuer->command = {.x = 3, .time = c.time, .delay = c.delay, .ease = Ease::linear, .then = "ended"};
        const Vec2 at = r.e().worldToScreen({0, 0, 0});
        for (int frame = 0; frame < 4 * fps && issuer->endedAt < 0; ++frame) {
          if (frame == 2) r.e().pointerDown(at);  // then held: a drag every frame
          if (frame == 5) r.e().pointerUp(at);
          r.e().frame(dt);
        }
        ASSERT_GE(issuer->issuedAt, 0);
        ASSERT_GE(issuer->endedAt, 0);
        const double lasted = issuer->endedAt - issuer->issuedAt;
        EXPECT_GE(lasted, c.delay + c.time - 1e-5);
        EXPECT_LT(lasted, c.delay + c.time + dt - 1e-5);
      }
    }
  }
}

// Names and handles against a plain model through many creates and erases:
// the newest object of a name is found, an older one takes over when it goes,
// and an erased object's handle reads as gone, also once its slot is reused.
// Names share their first eight bytes or differ only in length, as probing
// and the stored name heads must tell them apart.
TEST(Engine, NamesAndHandlesFollowCreatesAndErases) {
  const std::string pool[] = {"",
                              "a",
                              "ab",
                              "abc",
                              "truck",
                              "trucks",
                              "stageCam",
                              "stageCamera",
                              "stageCamera2",
                              "stageCamerb",
                              "t1",
                              "t2",
                              "t3",
                              "t4",
                              "a very long name for a piece",
                              "a very long name for a piecf"};
  World w;
  std::vector<std::pair<std::string, ObjectId>> live;  // in creation order
  std::vector<ObjectId> gone;
  std::uint32_t seed = 7;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 4000; ++step) {
    if (live.empty() || next(3) != 0) {
      const std::string& name = pool[next(std::size(pool))];
      live.emplace_back(name, w.create(name));
    } else {
      const std::size_t k = next(static_cast<std::uint32_t>(live.size()));
      w.erase(live[k].second);
      gone.push_back(live[k].second);
      live.erase(live.begin() + static_cast<long>(k));
    }
    for (const std::string& name : pool) {
      ObjectId newest;
      for (const auto& [n, id] : live)
        if (n == name) newest = id;
      ASSERT_EQ(w.find(name), newest) << "\"" << name << "\" after step " << step;
    }
  }
  for (const auto& [name, id] : live) EXPECT_EQ(w.get(id)->name, name);
  for (ObjectId id : gone) EXPECT_EQ(w.get(id), nullptr);
  EXPECT_EQ(w.size(), live.size());
}

}  // namespace
}  // namespace bah::test
