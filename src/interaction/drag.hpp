#pragma once
// The drag family: one mechanism and two styles of drop test. Each scene
// keeps its drag classes and their drop tables beside its script; a scene step
// adds a class to a piece and sets the piece's gate flag, and the accepted
// drop runs the row's scene step.
#include <array>
#include <span>
#include <string_view>

#include "interaction/pointer_drag.hpp"
#include "state/game_manager.hpp"

namespace bah {

// Closed interval on one axis, world units.
struct Range {
  float lo = 0, hi = 0;
};

struct Zone {
  Range x, y;
  // Every comparison strict: a piece on a bound is outside.
  constexpr bool holds(Vec3 p) const { return x.lo < p.x && p.x < x.hi && y.lo < p.y && p.y < y.hi; }
};

enum class HintArrow : unsigned char { down, left };

// Sorting order given to another sprite (scene 1's "an1").
struct OrderCue {
  std::string_view object{};
  int order = 0;
};

// One target of a piece, as the scene tables give it. Zone style uses the
// zone, snap and log line; outline style tests the piece against its outline
// (piece name + "a") instead.
struct DropRow {
  std::string_view piece{};
  int flag = 0;             // gate flag pN of GameManager
  Zone zone{};              // zone style; s10_Drag1: the paint zone
  Vec2 snap{};              // local position set on the drop, z 0
  bool snaps = true;        // s10_Drag1 leaves the gun where it is
  std::string_view step{};  // scene step run on the drop
  HintArrow arrow = HintArrow::down;
  Vec2 arrowAt{};  // where the press puts the arrow while the flag is set
  std::string_view arrowHidden = "Arrow";
  std::string_view log{};                    // written first on a zone drop
  std::string_view particles{};              // started on the drop
  std::string_view sound{};                  // played on the drop
  float settle = 0;                          // > 0: seconds of a scale back to 1 before the component goes
  OrderCue pressOrder{};                     // set on the press, before the click
  OrderCue restOrder{};                      // set where the piece's own sorting order is restored
  Zone bounds{};                             // s10_Drag1: inclusive clamp while dragged
  std::array<std::string_view, 3> layers{};  // s10_Drag1: green, blue, red paint layers
};

// A draggable piece: rest position and sorting order taken when it starts,
// hint arrows, the scene script it calls, and its rows.
class DragPiece : public PointerDrag {
 public:
  Vec3 pos{};         // rest position, world units
  int sortOrder = 0;  // sorting order at rest

  void start() override;
  void configure(Fields& f) override;

  void downArrow(float pX, float pY);
  void leftArrow(float pX, float pY);

  std::span<const DropRow> rows() const { return rows_; }

 protected:
  DragPiece(std::string_view scene, std::span<const DropRow> rows) : scene_(scene), rows_(rows) {}
  // Hides and stops the arrow, swaps its bob for a fresh one at (pX, pY).
  template <class Effect>
  void moveArrow(std::string_view arrow, float pX, float pY);
  void pointArrow(const DropRow& row);

  std::string_view pieceName() const;
  GameManager& gm() const { return GameManager::instance(engine()); }
  bool flagSet(const DropRow& row) const { return gm().flag(row.flag); }
  void clearFlag(const DropRow& row) { gm().flag(row.flag) = false; }
  // Runs the step on the scene script that sits on the object named like it.
  void runSceneStep(std::string_view step);
  void backToRest();

 private:
  std::string_view scene_;
  std::span<const DropRow> rows_;
};

// Drop test against a fixed rectangle while dragging.
class ZoneDrag : public DragPiece {
 public:
  void press() override;
  void drag() override;
  void release() override;

 protected:
  using DragPiece::DragPiece;
  virtual void pressCue(const DropRow& row);
  virtual void afterFollow() {}
  virtual void testDrop();
  virtual void releaseCue(const DropRow&) {}
};

// Drop test against the piece's outline; the drop swaps the piece for it.
class OutlineDrag : public DragPiece {
 public:
  void press() override;
  void drag() override;
  void release() override;

  void rightArrow(float pX, float pY);

  static constexpr float kReach = 0.4f;  // world units around the outline, strict

 protected:
  using DragPiece::DragPiece;

 private:
  void place_sprites(std::string_view first_object, std::string_view second_object);
};

}  // namespace bah
