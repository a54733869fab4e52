/*
 * Drives the draggable pieces of the effects scene in two ways: by placing a piece and running its
 * bowl test, and by dragging it with a simulated finger. The first part checks that a piece inside
 * the bowl loses its drag and sinks in the drawing order, while one on a border stays as it was.
 * The second part counts the drag events and checks where the piece comes to rest.
 */
#include "interaction/mix_ingredients.hpp"

#include <gtest/gtest.h>

#include "interaction/interaction_fixture.hpp"

namespace bah::test {
namespace {

// The drawing orders of a piece and its descendants, compared as one value through the defaulted
// ==.
struct Orders {
  int piece, child, grandchild, hidden;
  friend bool operator==(const Orders&, const Orders&) = default;
};

Orders ordersOf(InteractionScene& s) {
  return {s.sprite("bowlPiece").order, s.sprite("bowlChild").order, s.sprite("bowlGrandchild").order,
          s.sprite("bowlHidden").order};
}

TEST(DragMixIngredients, BowlTestFastensOnlyStrictlyInsideTheBowl) {
  struct BowlCase {
    const char* name;
    Vec3 at;
    // The borders are x 1.16 to 2.31 and y 0.67 to 2.55, and a point lying exactly on one of them
    // counts as outside.
    bool inside;
    bool byName;  // run as the scene's wiring runs it
  } const cases[] = {
      {"inside", {1.5f, 1.5f, 0}, true, false},
      {"inside, run by name", {2, 2, 0}, true, true},
      {"on the left border", {1.16f, 1.5f, 0}, false, false},
      {"on the right border", {2.31f, 1.5f, 0}, false, false},
      {"on the bottom border", {1.5f, 0.67f, 0}, false, false},
      {"on the top border", {1.5f, 2.55f, 0}, false, false},
      {"far away", {-3, -2, 0}, false, false},
  };
  for (const BowlCase& c : cases) {
    SCOPED_TRACE(c.name);
    InteractionScene s(kEffects);
    const ObjectId piece = s.h.find("bowlPiece");
    auto* mix = s.h.engine().get<DragMixIngredients>(piece);
    ASSERT_NE(mix, nullptr);
    // The arrow is made fully visible first, so that its alpha dropping to 0 can be seen.
    s.sprite("Arrow").color = {1, 1, 1, 1};
    s.h.world().setWorldPosition(piece, c.at);
    const Orders before = ordersOf(s);

    // A step run by name gives no result to compare, so that row relies on the effects checked
    // below.
    if (c.byName) s.h.engine().runStep(piece, "doBasicCollison");
    else EXPECT_EQ(mix->doBasicCollison(), c.inside);
    // The removed component is looked up after a frame has run, not straight after the call.
    s.h.frames(1);

    EXPECT_EQ(s.h.engine().get<DragMixIngredients>(piece) == nullptr, c.inside);
    EXPECT_EQ(s.h.obj("bowlPiece")->hitArea.has_value(), !c.inside);
    EXPECT_EQ(s.alpha("Arrow"), c.inside ? 0.0f : 1.0f);
    // Every active sprite of the hierarchy 50 lower, unclamped; the switched-off child keeps its order.
    const Orders after =
        c.inside ? Orders{before.piece - 50, before.child - 50, before.grandchild - 50, before.hidden} : before;
    EXPECT_EQ(ordersOf(s), after);
    EXPECT_EQ(s.h.pos("bowlPiece"), c.at);
  }
}

// The free drags: follow the pointer where it was grabbed, stay where let go.
TEST(FreeDrags, FollowThePointerAndStayWhereReleased) {
  for (const char* piece : {"bowlPiece", "freePiece"}) {
    SCOPED_TRACE(piece);
    InteractionScene s(kEffects);
    auto* drag = dynamic_cast<PointerDrag*>(s.h.obj(piece)->components.front().get());
    ASSERT_NE(drag, nullptr);
    int down = 0, moves = 0, up = 0, dropped = 0;
    drag->ActionDownEvent.subscribe([&] { ++down; });
    drag->ActionMoveEvent.subscribe([&] { ++moves; });
    drag->ActionUpEvent.subscribe([&] { ++up; });
    // Subscribed and taken off again at once, so its count must stay 0 while the other move
    // listener still hears all eight moves.
    const int gone = drag->ActionMoveEvent.subscribe([&] { ++dropped; });
    drag->ActionMoveEvent.unsubscribe(gone);
    const Vec3 rest = s.h.pos(piece);
    const int order = s.sprite(piece).order;

    Finger f(s.h);
    // The piece is grabbed off its centre and keeps that distance: with the finger at (4, 2) it
    // rests at (3.9, 2.1).
    const Vec3 grab{0.1f, -0.1f, 0};
    f.pressAt(rest + grab);
    f.moveTo({4, 2, 0}, 8);
    // The cursor is hidden just before the release, so finding it visible afterwards shows that
    // letting go brought it back.
    s.h.device().cursorVisible = false;
    f.release();
    s.h.frames(2);

    const Vec3 at = s.h.pos(piece);
    EXPECT_NEAR(at.x, 4 - grab.x, 1e-4f);
    EXPECT_NEAR(at.y, 2 - grab.y, 1e-4f);
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_EQ(s.sprite(piece).order, order);
    EXPECT_TRUE(s.h.device().cursorVisible);
    EXPECT_EQ(down, 1);
    EXPECT_EQ(moves, 8);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(dropped, 0);
  }
}

}  // namespace
}  // namespace bah::test
