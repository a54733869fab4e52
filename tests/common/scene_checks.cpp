#include "common/scene_checks.hpp"

#include <algorithm>
#include <memory>

#include "ads/mob_ads_network.hpp"
#include "adsdk/ads_sim.hpp"
#include "app/game_setup.hpp"
#include "state/game_manager.hpp"

namespace bah::test {

void carry(Finger& finger, std::string_view piece, Vec3 to) {
  finger.press(piece);
  finger.moveTo(to, 20);
  finger.release();
}

void lay(Harness& h, Finger& finger, std::string_view piece) {
  finger.press(piece);
  finger.moveTo(h.pos(outlineOf(piece)), 20);
  finger.release();
}

std::vector<std::string> stepsOf(const Harness& h, std::string_view script) {
  std::vector<std::string> out;
  for (auto& s : h.steps())
    if (s.script == script) out.push_back(s.step);
  return out;
}

int countOf(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

int countOf(const Harness& h, const Cue& c) {
  int n = 0;
  for (const TraceEvent& e : h.events(c.event)) n += e.str("object") == c.object && e.str("action") == c.action;
  return n;
}

std::vector<std::string> praiseCues(Harness& h, std::initializer_list<std::string_view> quiet) {
  std::vector<std::string> out;
  for (auto& e : h.engine().trace().events()) {
    const bool burst = e.event == "particles" && e.str("action") == "start";
    const bool sound = e.event == "sound" && e.str("action") == "play";
    if (burst || (sound && std::find(quiet.begin(), quiet.end(), e.str("object")) == quiet.end()))
      out.push_back(e.str("object"));
  }
  return out;
}

void expectGaps(const Harness& h, std::span<const Gap> gaps, double tol) {
  for (auto& g : gaps) EXPECT_NEAR(h.stepTime(g.to) - h.stepTime(g.from), g.seconds, tol) << g.from << " -> " << g.to;
}

void expectAdsCallFirst(Harness& h, int scene, std::string_view call) {
  std::vector<std::string> order;
  for (auto& e : h.engine().trace().events()) {
    if (e.scene != scene) continue;
    if (e.event == "ads") order.push_back(e.str("call"));
    if (e.event == "step") order.push_back(e.str("step"));
  }
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], call);
  EXPECT_EQ(order[1], "step1");
}

MobAdsNetwork* startAds(Harness& h) {
  plugInAds(h.engine(), std::make_unique<AdsSim>());
  auto* ads = h.engine().add<MobAdsNetwork>(h.world().create("ads"));
  ads->PackageName = "com.example.house";
  ads->intersitialUsed = ads->rewardedAdUsed = false;
  ads->InitializeAds();
  return ads;
}

bool bannerOnScreen(Harness& h) { return h.engine().service<AdsSdk>()->onScreen({1280, 720}).banner; }

void expectAt(Harness& h, std::string_view name, Vec3 want) {
  const Vec3 p = h.pos(name);
  EXPECT_NEAR(p.x, want.x, 1e-4) << name;
  EXPECT_NEAR(p.y, want.y, 1e-4) << name;
}

bool pulsing(Harness& h, std::string_view name) {
  const Vec3 before = h.obj(name)->scale;
  h.frames(2);
  return h.obj(name)->scale != before;
}

std::optional<Reach> reachExactly(Harness& h, Vec3 rest, Vec3 bound, int axis) {
  Engine& e = h.engine();
  auto pointer = [&](Vec3 w) { return e.screenToWorld(e.worldToScreen(w)); };
  for (int i = 0; i < 64; ++i) {
    Vec3 press = rest;
    press[axis] += static_cast<float>(i) * 1e-5f;
    const Vec3 offset = rest - pointer(press);
    for (int j = -64; j <= 64; ++j) {
      Vec3 to = bound - offset;
      to[axis] += static_cast<float>(j) * 1e-6f;
      if ((pointer(to) + offset)[axis] == bound[axis]) return Reach{press, to};
    }
  }
  return std::nullopt;
}

void expectBoundIsNoDrop(Harness& h, Finger& finger, const BoundProbe& p) {
  const auto reach = reachExactly(h, p.from, p.bound, p.axis);
  ASSERT_TRUE(reach) << "no finger path lands on the bound";
  finger.pressAt(reach->press);
  finger.jumpTo(reach->to);
  ASSERT_EQ(h.pos(p.piece)[p.axis], p.bound[p.axis]);
  EXPECT_FALSE(h.ran(p.step));
  EXPECT_TRUE(GameManager::instance(h.engine()).flag(p.flag));
  finger.release();
  EXPECT_EQ(h.pos(p.piece), p.back);
}

void layAndCheck(Harness& h, Finger& finger, const OutlinePiece& p) {
  EXPECT_NEAR(h.pos(p.piece).x, p.pickup.x, 1e-4) << p.piece;
  EXPECT_NEAR(h.pos(p.piece).y, p.pickup.y, 1e-4) << p.piece;
  lay(h, finger, p.piece);
  // Placed during the drag; the release after it leaves the swap alone.
  EXPECT_TRUE(h.ran(p.placed)) << p.piece;
  EXPECT_EQ(alpha(h, p.piece), 0) << p.piece;
  EXPECT_EQ(alpha(h, outlineOf(p.piece)), 1) << p.piece;
  EXPECT_EQ(h.obj(p.piece)->sprite->order, 0) << p.piece;
  EXPECT_EQ(alpha(h, "Arrow"), 0) << p.piece;
}

void expectOutlinesUnderArrows(Harness& h, std::span<const DropRow> rows, float tipBelow) {
  for (const DropRow& row : rows) {
    const std::string outline = outlineOf(row.piece);
    const Object* o = h.obj(outline);
    ASSERT_NE(o, nullptr) << outline;
    EXPECT_EQ(o->sprite->picture, h.obj(row.piece)->sprite->picture) << outline;
    EXPECT_EQ(o->sprite->color.a, 0) << outline;
    EXPECT_FLOAT_EQ(h.pos(outline).x, row.arrowAt.x) << outline;
    const float top = h.pos(outline).y + o->sprite->size.y / 2;
    EXPECT_LT(top, row.arrowAt.y - tipBelow) << outline;
    EXPECT_GT(top, row.arrowAt.y - 1.0f) << outline;
  }
}

void expectReachIsNoPlacement(Harness& h, Finger& finger, const ReachProbe& p) {
  const float r = OutlineDrag::kReach;
  finger.press(p.piece);
  finger.moveTo(p.via, 10);
  finger.moveTo(p.target + p.dir * 1.5f, 10);
  finger.moveTo(p.target + p.dir * r, 10);
  finger.hold(3);
  // On the bound to the last bit, as the overlap test computes it.
  ASSERT_EQ(h.pos(p.piece).x, p.target.x + p.dir.x * r);
  if (p.yTol) ASSERT_NEAR(h.pos(p.piece).y, p.target.y, *p.yTol);
  else ASSERT_EQ(h.pos(p.piece).y, p.target.y + p.dir.y * r);
  EXPECT_FALSE(h.ran(p.step));
  EXPECT_TRUE(GameManager::instance(h.engine()).flag(p.flag));
  EXPECT_FLOAT_EQ(h.obj(outlineOf(p.piece))->sprite->color.a, 0.3f);
  finger.moveTo(p.target + p.dir * (r - 0.01f), 1);
  EXPECT_TRUE(h.ran(p.step));
  EXPECT_FALSE(GameManager::instance(h.engine()).flag(p.flag));
}

void expectArrowBobbing(Harness& h, Vec2 top) {
  EXPECT_NEAR(h.pos("Arrow").x, top.x, 1e-4);
  EXPECT_GE(h.pos("Arrow").y, top.y - 0.2f - 1e-4);
  EXPECT_LE(h.pos("Arrow").y, top.y + 1e-4);
}

void expectBackOn(Harness& h, std::string_view piece, Vec2 spot) {
  EXPECT_EQ(h.pos(piece).x, spot.x);
  EXPECT_EQ(h.pos(piece).y, spot.y);
  EXPECT_FALSE(h.engine().tweens().anyRunningOn(h.find(piece), TweenKind::move));
}

void expectSlowPulse(Harness& h, std::string_view piece, float scaleAtPress) {
  // At 1.1 s and 2.2 s a 0.5 s pulse would be a fifth into a swing.
  h.seconds(1.1);
  EXPECT_NEAR(h.obj(piece)->scale.x, 1.1f, 0.003f);
  h.seconds(1.1);
  EXPECT_NEAR(h.obj(piece)->scale.x, scaleAtPress, 0.003f);
}

}  // namespace bah::test
