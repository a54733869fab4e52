/*
 * Plugs test doubles into the engine and checks how it uses them and when it lets them go. An
 * overlay can hold the game while real time runs on, a network source can stand in for the
 * device's answer, and services are kept one to a type. The overlay and the network source are
 * passed as plain pointers to locals and taken out again with nullptr, while services are handed
 * over as unique_ptr and die with the engine.
 */
#include <gtest/gtest.h>

#include <memory>

#include "common/harness.hpp"
#include "common/recorder.hpp"

namespace bah::test {
namespace {

// An overlay the test raises and lowers, counting what reaches it.
class TestOverlay : public Overlay {
 public:
  bool up = false;
  int updates = 0;
  std::vector<Vec2> taps;
  void update(double) override { ++updates; }
  bool blocksGame() const override { return up; }
  void tap(Vec2 screen) override { taps.push_back(screen); }
};

class FixedNetwork : public Network {
 public:
  explicit FixedNetwork(Reachability r) : r_(r) {}
  Reachability reachability() override { return r_; }

 private:
  Reachability r_;
};

// Counts its own lives, to see when the engine lets go of it.
struct Counted {
  // Shared by all instances and outliving them, so a test has to set it to 0 before it counts.
  static inline int alive = 0;
  int tag;
  explicit Counted(int t) : tag(t) { ++alive; }
  ~Counted() { --alive; }
};

// Registers Recorder up front, before a test adds one to an object.
struct Rig {
  Harness h{BAH_FIXTURES_DIR "/engine", false};
  Rig() {
    h.engine().registry().add<Recorder>();
    h.engine().setViewport({1280, 720});
  }
  Engine& e() { return h.engine(); }
};

TEST(EngineOverlay, HoldsTimeAndInputWhileUpAndHandsItTheReleases) {
  Rig r;
  TestOverlay overlay;
  r.e().setOverlay(&overlay);
  const ObjectId id = r.h.world().create("thing");
  r.e().get(id)->hitArea = HitArea{};
  auto* rec = r.e().add<Recorder>(id);
  // This frame runs with the overlay down. It gets the new Recorder past its start hook and counts
  // as the overlay's first update.
  r.h.frames(1);
  const long frame = r.e().frameIndex();
  const double game = r.e().gameTime(), real = r.e().realTime();

  overlay.up = true;
  rec->hooks.clear();
  const Vec2 at = r.e().worldToScreen({0, 0, 0});
  // The point lies on the object's hit area, so the press would reach the Recorder if the overlay
  // did not hold it back.
  r.e().pointerDown(at);
  r.e().pointerUp(at);
  r.h.frames(3);
  EXPECT_EQ(r.e().frameIndex(), frame);
  EXPECT_DOUBLE_EQ(r.e().gameTime(), game);
  EXPECT_GT(r.e().realTime(), real) << "real time goes on under the overlay";
  EXPECT_TRUE(rec->hooks.empty()) << "no hook of the game runs while it is held";
  ASSERT_EQ(overlay.taps.size(), 1u) << "only the release reaches the overlay";
  EXPECT_FLOAT_EQ(overlay.taps[0].x, at.x);
  // One update from the frame before the overlay was raised and three while it was up. The frame
  // after lowering it makes five, and the count stays there once the overlay is taken out.
  EXPECT_EQ(overlay.updates, 4) << "updated every frame, held or not";

  overlay.up = false;
  r.h.frames(1);
  EXPECT_EQ(r.e().frameIndex(), frame + 1);
  EXPECT_FALSE(r.e().pointerHeld()) << "a press made under the overlay is not held after it";

  r.e().setOverlay(nullptr);
  r.h.frames(1);
  EXPECT_EQ(overlay.updates, 5);
}

TEST(EngineNetwork, ThePluggedInSourceAnswersAndNoneFallsBackToTheDevice) {
  Rig r;
  r.h.device().network = Reachability::carrier;
  EXPECT_EQ(r.e().reachability(), Reachability::carrier);
  FixedNetwork offline(Reachability::none);
  r.e().setNetwork(&offline);
  EXPECT_EQ(r.e().reachability(), Reachability::none);
  r.e().setNetwork(nullptr);
  EXPECT_EQ(r.e().reachability(), Reachability::carrier);
}

TEST(EngineServices, OneOfATypeReplacedOrDroppedAndTheRestGoWithTheEngine) {
  Counted::alive = 0;
  {
    Rig r;
    EXPECT_EQ(r.e().service<Counted>(), nullptr);
    r.e().provide(std::make_unique<Counted>(1));
    r.e().provide(std::make_unique<FixedNetwork>(Reachability::none));
    r.e().provide(std::make_unique<Counted>(2));
    EXPECT_EQ(Counted::alive, 1) << "the first is let go when the second comes";
    ASSERT_NE(r.e().service<Counted>(), nullptr);
    EXPECT_EQ(r.e().service<Counted>()->tag, 2);
    EXPECT_NE(r.e().service<FixedNetwork>(), nullptr) << "another type is kept";
    // The empty pointer still carries the type Counted, which tells the engine which service to
    // drop.
    r.e().provide(std::unique_ptr<Counted>());
    EXPECT_EQ(r.e().service<Counted>(), nullptr);
    EXPECT_EQ(Counted::alive, 0);
    // Left in place on purpose, so that closing the block destroys the engine while it still owns
    // a service.
    r.e().provide(std::make_unique<Counted>(3));
  }
  EXPECT_EQ(Counted::alive, 0) << "the engine's end takes its services along";
}

}  // namespace
}  // namespace bah::test
