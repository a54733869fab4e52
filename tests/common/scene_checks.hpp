#pragma once
// What the scene playthrough tests look at and do again and again: a scene
// loaded for each test, the moves of a child, and reads of the trace.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/harness.hpp"
#include "interaction/drag.hpp"

namespace bah {
class MobAdsNetwork;
}

namespace bah::test {

inline Vec3 at(Vec2 p) { return {p.x, p.y, 0}; }
// An outline-style piece's target: the piece's name and "a".
inline std::string outlineOf(std::string_view piece) { return std::string(piece) + "a"; }
inline float alpha(Harness& h, std::string_view name) { return h.obj(name)->sprite->color.a; }

// --- moves

// Picks the piece up at its middle and carries it to `to`.
void carry(Finger& finger, std::string_view piece, Vec3 to);
// Picks the piece up and carries it straight onto its outline, wherever the
// outline is once the piece is held.
void lay(Harness& h, Finger& finger, std::string_view piece);

// Scene `kScene` loaded afresh for each test, with a finger to play it.
template <int kScene>
struct SceneTest : ::testing::Test {
  Harness h;
  Finger finger{h};
  double loadedAt = 0;
  void SetUp() override {
    ASSERT_TRUE(h.engine().loadScene(kScene));
    loadedAt = h.engine().gameTime();
  }
  void carry(std::string_view piece, Vec3 to) { test::carry(finger, piece, to); }
  void lay(std::string_view piece) { test::lay(h, finger, piece); }
};

// --- the trace

// The steps `script` ran, in order.
std::vector<std::string> stepsOf(const Harness& h, std::string_view script);
int countOf(const std::vector<std::string>& lines, std::string_view text);

// How often the trace shows `object`'s sound or particles doing `action`.
struct Cue {
  const char* event;  // "sound" or "particles"
  const char* object;
  const char* action;
  int times;
};
int countOf(const Harness& h, const Cue& c);

// Particles started and sounds played, in order, leaving out the `quiet` sounds.
std::vector<std::string> praiseCues(Harness& h, std::initializer_list<std::string_view> quiet);

// The time from one step to the next.
struct Gap {
  const char* from;
  const char* to;
  double seconds;
};
void expectGaps(const Harness& h, std::span<const Gap> gaps, double tol);

// `call` is the scene's first ads call, before its first step.
void expectAdsCallFirst(Harness& h, int scene, std::string_view call);
// The ads manager as the menu sets it up, over the simulated network.
MobAdsNetwork* startAds(Harness& h);
bool bannerOnScreen(Harness& h);

// --- where things are

void expectAt(Harness& h, std::string_view name, Vec3 want);  // x and y within 1e-4
// Whether the object's scale changes over the next frames.
bool pulsing(Harness& h, std::string_view name);

// The finger goes through screen pixels, so only some world positions can be
// reached: finds a press on the piece and a point to move to that put it
// exactly on `bound` along `axis`.
struct Reach {
  Vec3 press, to;
};
std::optional<Reach> reachExactly(Harness& h, Vec3 rest, Vec3 bound, int axis);

// A zone-style piece put exactly on a bound of its zone is not dropped, and
// goes back to `back` on release.
struct BoundProbe {
  std::string_view piece, step;
  int flag;
  Vec3 from;  // where the piece rests for the press
  Vec3 bound;
  int axis;  // the one on the bound
  Vec3 back;
};
void expectBoundIsNoDrop(Harness& h, Finger& finger, const BoundProbe& p);

// --- outline pieces

// A piece in the order they are laid: the step that makes it draggable, the
// step its placement runs and where it waits.
struct OutlinePiece {
  const char* piece;
  const char* attach;
  const char* placed;
  Vec2 pickup;
};
// Checks the waiting piece is on its pick-up spot, lays it and checks it was
// placed during the drag: the piece hidden, its outline shown, the arrow gone.
void layAndCheck(Harness& h, Finger& finger, const OutlinePiece& p);

// Each outline shows its piece's picture, starts hidden, is centred under its
// arrow and its top lies between `tipBelow` and 1 under the arrow's centre.
void expectOutlinesUnderArrows(Harness& h, std::span<const DropRow> rows, float tipBelow);

// A piece carried round its outline's side to exactly OutlineDrag::kReach
// from it along `dir` (not placed), then a hair nearer (placed).
struct ReachProbe {
  std::string_view piece, step;
  int flag;
  Vec3 target;  // the outline
  Vec3 dir;
  Vec3 via;                      // reached first, never through the outline's box
  std::optional<double> yTol{};  // none: y on the bound to the last bit too
};
void expectReachIsNoPlacement(Harness& h, Finger& finger, const ReachProbe& p);

// The hint arrow, shown while a piece is held, bobs 0.2 down from `top`.
void expectArrowBobbing(Harness& h, Vec2 top);
// Back on `spot` at once, with no move on the way.
void expectBackOn(Harness& h, std::string_view piece, Vec2 spot);
// A fresh pulse at 1.1 s a swing: out to 1.1, then back to `scaleAtPress`.
void expectSlowPulse(Harness& h, std::string_view piece, float scaleAtPress);

}  // namespace bah::test
