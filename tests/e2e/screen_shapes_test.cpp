// The whole game on every screen shape a child holds: everything the child
// must press or reach is on screen and clear of the insets whenever it is at
// rest, the game plays to the finale, and it plays the same as on 16:9, also
// when the window changes shape in the middle of a scene.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "adsdk/ads_sim.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "common/screen_shapes.hpp"
#include "interaction/child_guide.hpp"
#include "interaction/drag.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

const auto& kShapes = kDeviceShapes;

// The box a touch lands in, widened to a fingertip as the engine does.
WorldRect touchBox(const Engine& e, ObjectId id, const HitArea& h) {
  const Transform2D t = e.world().worldTransform(id);
  const float hx = std::max(h.size.x * 0.5f, Engine::kMinTouchSide * 0.5f / std::max(1e-6f, std::abs(t.scale.x)));
  const float hy = std::max(h.size.y * 0.5f, Engine::kMinTouchSide * 0.5f / std::max(1e-6f, std::abs(t.scale.y)));
  WorldRect b{1e30f, 1e30f, -1e30f, -1e30f};
  for (int i = 0; i < 4; ++i) {
    const Vec3 p = t.apply({h.offset.x + ((i & 1) ? hx : -hx), h.offset.y + ((i & 2) ? hy : -hy), 0});
    b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
  }
  return b;
}

// Looks at every frame for what a child could not reach. One line per
// object and scene, so a fault reads as a short list.
class ReachWatch {
 public:
  explicit ReachWatch(Engine& e) : e_(e) {}

  void frame() {
    if (e_.sceneIndex() != scene_) scene_ = e_.sceneIndex(), last_.clear();
    const WorldRect visible = e_.visibleWorld(), safe = e_.safeWorld();
    GameManager& gm = GameManager::instance(e_);
    std::map<std::uint32_t, Vec3> now;
    e_.world().forEach([&](ObjectId id, Object& o) {
      if (!e_.world().activeInHierarchy(id) || (o.sprite && o.sprite->color.a <= 0.01f)) return;
      const Vec3 at = e_.world().worldPosition(id);
      now[id.index] = at;
      auto was = last_.find(id.index);
      const bool still = was != last_.end() && (was->second - at).length() < 1e-4f;

      const DragPiece* drag = nullptr;
      const DropRow* row = nullptr;
      for (auto& c : o.components)
        if (auto* d = dynamic_cast<DragPiece*>(c.get()); d && !d->removed() && d->started())
          for (const DropRow& r : d->rows())
            if (r.piece == o.name && gm.flag(r.flag)) drag = d, row = &r;
      const bool button = o.button && o.button->enabled;
      if (!o.hitArea || !o.hitArea->enabled || (!button && !drag)) return;
      if (!still) return;  // in flight: where it lands counts
      const WorldRect box = touchBox(e_, id, *o.hitArea);
      // A long piece may reach past the edge: a fingertip of it must not.
      const WorldRect held{std::max(box.x0, safe.x0), std::max(box.y0, safe.y0), std::min(box.x1, safe.x1),
                           std::min(box.y1, safe.y1)};
      const float tip = Engine::kMinTouchSide - 1e-4f;
      if (drag) {
        if (held.x1 - held.x0 < tip || held.y1 - held.y0 < tip)
          fault(o.name, "must be picked up but not a fingertip of it is on the safe screen: " + show(box));
      } else if (box.overlaps(visible) && !safe.contains(box))
        fault(o.name, "can be pressed but is cut by an edge or an inset: " + show(box));
      if (drag) {
        const Vec3 goal = dropGoal(e_, *drag, *row);
        if (!safe.contains(goal)) fault(o.name, "its drop goal is off the safe screen");
      }
    });
    for (const char* arrow : {"Arrow", "Arrowleft", "Arrowright"}) {
      const ObjectId id = e_.find(arrow);
      const Object* o = e_.world().get(id);
      if (o && o->sprite && o->sprite->color.a > 0.5f && e_.world().activeInHierarchy(id) &&
          !visible.contains(e_.world().worldPosition(id)))
        fault(arrow, "shows off screen");
    }
    last_ = std::move(now);
  }

  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void fault(const std::string& name, const std::string& what) {
    if (!seen_.insert(std::to_string(scene_) + name).second) return;
    std::ostringstream s;
    s << "scene " << scene_ << " t=" << e_.gameTime() << " \"" << name << "\" " << what << " (safe screen "
      << show(e_.safeWorld()) << ")";
    faults_.push_back(s.str());
  }

  Engine& e_;
  int scene_ = -1;
  std::map<std::uint32_t, Vec3> last_;
  std::set<std::string> seen_;
  std::vector<std::string> faults_;
};

struct GameRun {
  std::vector<std::string> trace;  // every event, as the trace file writes it
  std::vector<std::string> faults;
  bool finished = false;
  std::string stuck;
};

std::string line(const TraceEvent& ev) {
  std::ostringstream s;
  s << ev.frame << " " << ev.scene << " " << ev.event << " " << ev.fields.dump();
  return s.str();
}

// Menu to finale with the autoplay; `shapeAt` may change the screen before any frame.
GameRun play(Viewport start, const std::function<void(Engine&)>& shapeAt = {}) {
  Harness h;
  plugInAds(h.engine(), std::make_unique<AdsSim>(AdsSimSettings{}));
  h.engine().setViewport(start);
  GameRun r;
  if (!h.engine().loadScene(0)) return r;
  Autoplay bot(h.engine(), {.end = Autoplay::End::stay, .seed = 3});
  ReachWatch watch(h.engine());
  while (!bot.done() && h.engine().gameTime() < 900 && !h.engine().failed()) {
    if (shapeAt) shapeAt(h.engine());
    bot.beforeFrame();
    if (!bot.stuck().empty()) {
      r.stuck = bot.stuck();
      break;
    }
    if (bot.done()) break;
    h.frames(1);
    watch.frame();
  }
  r.finished = bot.done() && h.engine().sceneIndex() == 11;
  r.faults = watch.faults();
  for (const TraceEvent& ev : h.engine().trace().events()) r.trace.push_back(line(ev));
  return r;
}

const GameRun& reference() {
  static const GameRun r = play({1280, 720});
  return r;
}

void expectSameTrace(const GameRun& got, const GameRun& want) {
  ASSERT_FALSE(want.trace.empty());
  const std::size_t n = std::min(got.trace.size(), want.trace.size());
  for (std::size_t i = 0; i < n; ++i)
    if (got.trace[i] != want.trace[i]) {
      ADD_FAILURE() << "the trace parts at event " << i << ":\n  got  " << got.trace[i] << "\n  want " << want.trace[i];
      return;
    }
  EXPECT_EQ(got.trace.size(), want.trace.size());
}

class EveryShape : public ::testing::TestWithParam<Shape> {};

TEST_P(EveryShape, PlaysToTheFinaleWithAllWithinReach) {
  const Shape& s = GetParam();
  const GameRun r = play({s.width, s.height, s.safe});
  EXPECT_TRUE(r.stuck.empty()) << r.stuck;
  EXPECT_TRUE(r.finished) << "did not reach the finale's buttons";
  for (const std::string& f : r.faults) ADD_FAILURE() << f;
  expectSameTrace(r, reference());
}

INSTANTIATE_TEST_SUITE_P(Shapes, EveryShape, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// The window changes shape every few seconds, in the middle of drags, pans
// and button flights: nothing of the game may notice.
TEST(ScreenResize, MidSceneKeepsTheTraceOfAnUnresizedRun) {
  std::size_t next = 0;
  double due = 2.3;
  const GameRun r = play({1280, 720}, [&](Engine& e) {
    if (e.gameTime() < due) return;
    const Shape& s = kShapes[next++ % std::size(kShapes)];
    e.setViewport({s.width, s.height, s.safe});
    due += 3.7;
  });
  EXPECT_GT(next, 30u);
  EXPECT_TRUE(r.finished) << r.stuck;
  expectSameTrace(r, reference());
}

}  // namespace
}  // namespace bah::test
