// The back-end contract (engine/backend.hpp) held by the headless back end:
// the engine made from its Device and AudioOut alone, and a frame drawn
// through its Renderer alone, walked by the engine (drawFrame) into the
// primitives every back end paints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/headless_device.hpp"
#include "engine/backend.hpp"
#include "engine/engine.hpp"
#include "engine/settings.hpp"

namespace bah {
namespace {

const std::string kFixture = std::string(BAH_FIXTURES_DIR) + "/backend";

// Lays out a box, a bar and a label; blocks the game when asked to.
struct ShapesOverlay final : Overlay {
  bool blocks = false;
  void update(double) override {}
  bool blocksGame() const override { return blocks; }
  void tap(Vec2) override {}
  void draw(const Viewport& screen, ScreenShapes& out) const override {
    out.box(0, 0, static_cast<float>(screen.width), 50, {1, 1, 1, 1});
    out.bar(10, 10, 20, 4, 45, {1, 0, 0, 1});
    out.label("over", 640, 25, 20, {0, 0, 0, 1});
  }
};

// The engine made through the contract only; the renderer seen as one.
struct Backend {
  HeadlessDevice backend;
  Device& device = backend;
  AudioOut& audio = backend;
  Engine engine{device, audio, kFixture};
  HeadlessRenderer painted{engine};
  Renderer& renderer = painted;

  Backend() {
    engine.log().keepLines(true);
    engine.log().echoErrors = false;
    EXPECT_TRUE(engine.loadScene(0));
    engine.frame(1.0f / 60);
  }
  // The frame's primitives as "kind name" words.
  std::vector<std::string> frame() {
    renderer.draw(engine.viewport());
    std::vector<std::string> out;
    static const char* const kKinds[] = {"clear", "quad", "text", "box", "bar", "label"};
    for (const auto& c : painted.calls) out.push_back(kKinds[c.kind] + (c.name.empty() ? "" : " " + c.name));
    return out;
  }
};

using Words = std::vector<std::string>;
const Words kWorld{"quad red.svg", "text Hi"};
const Words kOverlay{"box", "bar", "label over"};
Words join(std::initializer_list<Words> parts) {
  Words out{"clear"};
  for (const Words& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(HeadlessBackend, DrawsTheWorldInOrderAndTheOverlayWhereItBelongs) {
  struct Case {
    const char* name;
    bool overlay, blocks, safeControls;
    Words want;
  };
  const Case cases[] = {
      {"no overlay: the world alone", false, false, true, join({kWorld, {"quad white.svg"}})},
      {"a strip goes under the gate", true, false, true, join({kWorld, kOverlay, {"quad white.svg"}})},
      {"a full-screen view covers the gate too", true, true, true, join({kWorld, {"quad white.svg"}, kOverlay})},
      {"safe controls off: over everything", true, false, false, join({kWorld, {"quad white.svg"}, kOverlay})},
  };
  for (const Case& c : cases) {
    Backend r;
    ShapesOverlay overlay;
    overlay.blocks = c.blocks;
    if (c.overlay) r.engine.setOverlay(&overlay);
    if (!c.safeControls) r.engine.settings().setInt(kSafeControlsSetting, 0);
    EXPECT_EQ(r.frame(), c.want) << c.name;
    EXPECT_EQ(r.painted.items, 4) << c.name << ": the far sprite is walked, then culled; the inactive one is not";
  }
}

TEST(HeadlessBackend, PutsEachItemWhereTheCameraSeesIt) {
  Backend r;
  r.engine.setViewport({1280, 720});
  r.frame();
  ASSERT_EQ(r.painted.calls.size(), 4u);
  const auto& ground = r.painted.calls[1];
  const auto& words = r.painted.calls[2];
  EXPECT_NEAR(ground.x, 640, 0.01) << "the camera's spot is the target's centre";
  EXPECT_NEAR(ground.y, 360, 0.01);
  EXPECT_NEAR(words.x, 840, 0.01) << "2 units right, 1 up, at 100 pixels a unit";
  EXPECT_NEAR(words.y, 260, 0.01);
}

TEST(HeadlessBackend, AsksOnlyForPicturesOnTheTargetAndSkipsOnesNotLoaded) {
  Backend r;
  r.frame();
  EXPECT_EQ(r.painted.asked, (Words{"red.svg", "white.svg"})) << "the far and the inactive sprite are not asked for";
  r.painted.unloaded.insert("red.svg");
  EXPECT_EQ(r.frame(), (Words{"clear", "text Hi", "quad white.svg"})) << "a picture not loaded yet shows nothing";
}

TEST(HeadlessBackend, TheEngineReachesTheDeviceThroughTheContract) {
  Backend r;
  r.engine.openUrl("https://example.org/");
  r.engine.setMuted(true);
  EXPECT_EQ(r.backend.urls, (Words{"https://example.org/"}));
  EXPECT_TRUE(r.backend.muted);
  EXPECT_EQ(r.engine.reachability(), Reachability::localNetwork);
}

}  // namespace
}  // namespace bah
