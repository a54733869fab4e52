#pragma once
// The drag family: one mechanism, two styles of drop test, and one class per
// scene with its drop table next to it. A scene step adds a class to a piece
// and sets the piece's gate flag; the accepted drop runs the row's scene step.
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
  int flag = 0;                  // gate flag pN of GameManager
  Zone zone{};                   // zone style; s10_Drag1: the paint zone
  Vec2 snap{};                   // local position set on the drop, z 0
  bool snaps = true;             // s10_Drag1 leaves the gun where it is
  std::string_view step{};       // scene step run on the drop
  HintArrow arrow = HintArrow::down;
  Vec2 arrowAt{};                // where the press puts the arrow while the flag is set
  std::string_view arrowHidden = "Arrow";
  std::string_view log{};        // written first on a zone drop
  std::string_view particles{};  // started on the drop
  std::string_view sound{};      // played on the drop
  float settle = 0;              // > 0: seconds of a scale back to 1 before the component goes
  OrderCue pressOrder{};         // set on the press, before the click
  OrderCue restOrder{};          // set where the piece's own sorting order is restored
  Zone bounds{};                 // s10_Drag1: inclusive clamp while dragged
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

// ---------------------------------------------------------------- scene 1

inline constexpr Zone kTruckBed{{-3.63f, 0.56f}, {-2.85f, -0.73f}};
inline constexpr std::array<DropRow, 6> kS1Drag1Rows{{
    {.piece = "machine", .flag = 1, .zone = {{-4.35f, -1.37f}, {-0.49f, 2.35f}}, .snap = {-3.2811f, 0.7706f},
     .step = "step3", .arrow = HintArrow::left, .arrowAt = {-3.53f, 0.77f}, .arrowHidden = "Arrowleft",
     .log = "machine 1 debug", .pressOrder = {"an1", 180}, .restOrder = {"an1", 50}},
    {.piece = "machine", .flag = 3, .zone = {{-1.83f, 1.03f}, {-0.42f, 2.27f}}, .snap = {-1.06f, 0.87f},
     .step = "step10", .arrow = HintArrow::left, .arrowAt = {-1.22f, 1}, .arrowHidden = "Arrowleft",
     .log = "machine 2 debug", .pressOrder = {"an1", 180}, .restOrder = {"an1", 50}},
    {.piece = "machine", .flag = 5, .zone = {{0.81f, 3.59f}, {-0.52f, 1.95f}}, .snap = {1.62f, 0.74f},
     .step = "step17", .arrow = HintArrow::left, .arrowAt = {1.4393f, 0.8566f}, .arrowHidden = "Arrowleft",
     .log = "machine 3 debug", .pressOrder = {"an1", 180}, .restOrder = {"an1", 50}},
    {.piece = "tz1", .flag = 2, .zone = kTruckBed, .snap = {-1.017f, -1.5924f}, .step = "scale1",
     .arrowAt = {-1.41f, -0.75f}, .log = "tz 1 debug"},
    {.piece = "tz2", .flag = 4, .zone = kTruckBed, .snap = {-1.84f, -1.57f}, .step = "scale2",
     .arrowAt = {-1.41f, -0.75f}, .log = "tz 2 debug"},
    {.piece = "tz3", .flag = 6, .zone = kTruckBed, .snap = {-1.284f, -1.2991f}, .step = "scale3",
     .arrowAt = {-1.41f, -0.75f}, .log = "tz 3 debug"},
}};

class s1_Drag1 final : public ZoneDrag {
  BAH_COMPONENT(s1_Drag1)
  s1_Drag1() : ZoneDrag("scene1", kS1Drag1Rows) {}
};

// ---------------------------------------------------------------- scene 3

inline constexpr Zone kMachineMouth{{-1, 3.37f}, {-1.75f, 1.29f}};
inline constexpr Zone kStack{{-0.43f, 4.62f}, {-3.18f, -0.94f}};
inline constexpr Vec2 kOverMachine{1, 0.586f};
inline constexpr Vec2 kOverStack{2.5f, -1.1665f};
inline constexpr std::array<DropRow, 8> kS3Drag1Rows{{
    {.piece = "tall1", .flag = 1, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step7",
     .arrowAt = kOverMachine, .log = "tall 1 debug"},
    {.piece = "cut1", .flag = 2, .zone = kStack, .snap = {2.38f, -2.715f}, .step = "step10", .arrowAt = kOverStack,
     .log = "cut 1 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
    {.piece = "tall2", .flag = 3, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step12",
     .arrowAt = kOverMachine, .log = "tall 2 debug"},
    {.piece = "cut2", .flag = 4, .zone = kStack, .snap = {2.38f, -2.5833f}, .step = "step15", .arrowAt = kOverStack,
     .log = "cut 2 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
    {.piece = "tall3", .flag = 5, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step17",
     .arrowAt = kOverMachine, .log = "tall 3 debug"},
    {.piece = "cut3", .flag = 6, .zone = kStack, .snap = {2.38f, -2.449f}, .step = "step20", .arrowAt = kOverStack,
     .log = "cut 3 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
    {.piece = "tall4", .flag = 7, .zone = kMachineMouth, .snap = {0.2864f, -0.3543f}, .step = "step22",
     .arrowAt = kOverMachine, .log = "tall 4 debug"},
    {.piece = "cut4", .flag = 8, .zone = kStack, .snap = {2.38f, -2.298f}, .step = "step25", .arrowAt = kOverStack,
     .log = "cut 4 debug", .particles = "prtt1", .sound = "tasksound", .settle = 0.1f},
}};

class s3_Drag1 final : public ZoneDrag {
  BAH_COMPONENT(s3_Drag1)
  s3_Drag1() : ZoneDrag("scene3", kS3Drag1Rows) {}
};

// ---------------------------------------------------------------- scene 7

inline constexpr std::array<DropRow, 5> kS7Drag1Rows{{
    {.piece = "r1", .flag = 1, .step = "step3", .arrowAt = {-6.77f, 0.4042f}, .particles = "prtt", .sound = "tasksound"},
    {.piece = "r2", .flag = 2, .step = "step5", .arrowAt = {-3.49f, 0.4042f}, .particles = "prtt2", .sound = "tasksound"},
    {.piece = "r3", .flag = 3, .step = "step7", .arrowAt = {0.01f, 0.4042f}, .particles = "prtt3", .sound = "tasksound"},
    {.piece = "r4", .flag = 4, .step = "step9", .arrowAt = {3.41f, 0.4042f}, .particles = "prtt4", .sound = "tasksound"},
    {.piece = "r5", .flag = 5, .step = "step11", .arrowAt = {6.77f, 0.4042f}, .particles = "prtt5", .sound = "tasksound"},
}};

class s7_Drag1 final : public OutlineDrag {
  BAH_COMPONENT(s7_Drag1)
  s7_Drag1() : OutlineDrag("scene7", kS7Drag1Rows) {}
};

// ---------------------------------------------------------------- scene 8

inline constexpr std::array<DropRow, 8> kS8Drag1Rows{{
    {.piece = "d1", .flag = 1, .step = "step3", .arrowAt = {-5.08f, 0.4042f}, .particles = "prtt", .sound = "tasksound"},
    {.piece = "d2", .flag = 2, .step = "step5", .arrowAt = {-1.82f, 0.4042f}, .particles = "prtt2", .sound = "tasksound"},
    {.piece = "d3", .flag = 3, .step = "step7", .arrowAt = {1.71f, 0.4042f}, .particles = "prtt3", .sound = "tasksound"},
    {.piece = "d4", .flag = 4, .step = "step9", .arrowAt = {5.17f, 0.4042f}, .particles = "prtt4", .sound = "tasksound"},
    {.piece = "roof1", .flag = 5, .step = "step12", .arrowAt = {-5.18f, 1.8f}, .particles = "prtt5", .sound = "tasksound"},
    {.piece = "roof2", .flag = 6, .step = "step14", .arrowAt = {-1.71f, 1.8f}, .particles = "prtt6", .sound = "tasksound"},
    {.piece = "roof3", .flag = 7, .step = "step17", .arrowAt = {1.77f, 1.8f}, .particles = "prtt7", .sound = "tasksound"},
    {.piece = "roof4", .flag = 8, .step = "step20", .arrowAt = {5.12f, 1.8f}, .particles = "prtt8", .sound = "tasksound"},
}};

class s8_Drag1 final : public OutlineDrag {
  BAH_COMPONENT(s8_Drag1)
  s8_Drag1() : OutlineDrag("scene8", kS8Drag1Rows) {}
};

// The hammer, one row per nail.
inline constexpr std::array<DropRow, 5> kS8Drag2Rows{{
    {.piece = "hammer", .flag = 9, .zone = {{-7.8f, -5.15f}, {-0.4f, 2.14f}}, .snap = {-5.5196f, 0.2396f},
     .step = "hammer1", .arrowAt = {-7.0175f, 1.5386f}, .log = "hammer 1 debug"},
    {.piece = "hammer", .flag = 10, .zone = {{-4.65f, -1.43f}, {-0.5f, 2.3f}}, .snap = {-2.1943f, 0.2559f},
     .step = "hammer2", .arrowAt = {-3.66f, 1.5386f}, .log = "hammer 2 debug"},
    {.piece = "hammer", .flag = 11, .zone = {{-1.24f, 2.11f}, {-0.47f, 2.15f}}, .snap = {1.25f, 0.2511f},
     .step = "hammer3", .arrowAt = {-0.2065f, 1.5386f}, .log = "hammer 3 debug"},
    {.piece = "hammer", .flag = 12, .zone = {{2.25f, 5.64f}, {-0.42f, 2.33f}}, .snap = {4.7254f, 0.2649f},
     .step = "hammer4", .arrowAt = {3.25f, 1.5386f}, .log = "hammer 4 debug"},
    {.piece = "hammer", .flag = 13, .zone = {{5.61f, 8.81f}, {-0.48f, 2.31f}}, .snap = {8.0808f, 0.2561f},
     .step = "hammer5", .arrowAt = {6.6171f, 1.5386f}, .log = "hammer 5 debug"},
}};

class s8_Drag2 final : public ZoneDrag {
  BAH_COMPONENT(s8_Drag2)
  s8_Drag2() : ZoneDrag("scene8", kS8Drag2Rows) {}
};

// ---------------------------------------------------------------- scene 9

inline constexpr std::array<DropRow, 2> kS9Drag1Rows{{
    {.piece = "grass", .flag = 1, .step = "step3", .arrowAt = {0, -1.48f}, .particles = "prtt5", .sound = "tasksound"},
    {.piece = "wall", .flag = 2, .step = "step5", .arrowAt = {0, 1.59f}, .particles = "prtt6", .sound = "tasksound"},
}};

class s9_Drag1 final : public OutlineDrag {
  BAH_COMPONENT(s9_Drag1)
  s9_Drag1() : OutlineDrag("scene9", kS9Drag1Rows) {}
};

// ---------------------------------------------------------------- scene 10

// The spray gun, one row per wall: the zone is where it paints, the bounds
// keep it over its wall.
inline constexpr std::array<DropRow, 2> kS10Drag1Rows{{
    {.piece = "shower", .flag = 1, .zone = {{-8.77f, -1.26f}, {-3.14f, 2.61f}}, .snaps = false, .step = "step4",
     .arrowAt = {-3.73f, -0.1f}, .log = "shower 1 debug", .bounds = {{-8.5f, -0.6f}, {-2.75f, 1.35f}},
     .layers = {"d1", "d3", "d5"}},
    {.piece = "shower", .flag = 2, .zone = {{-0.24f, 7.54f}, {-3.15f, 2.59f}}, .snaps = false, .step = "step7",
     .arrowAt = {3.22f, -0.1f}, .log = "shower 2 debug", .bounds = {{0.5f, 7.75f}, {-2.75f, 1.35f}},
     .layers = {"d2", "d4", "d6"}},
}};

class s10_Drag1 final : public ZoneDrag {
  BAH_COMPONENT(s10_Drag1)
  s10_Drag1() : ZoneDrag("scene10", kS10Drag1Rows) {}

  static constexpr float kCoat = 0.005f;  // alpha added per frame in the zone

 protected:
  void pressCue(const DropRow& row) override;
  void afterFollow() override;
  void testDrop() override;
  void releaseCue(const DropRow& row) override;

 private:
  void spray(bool on);
};

}  // namespace bah
