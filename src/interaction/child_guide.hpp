#pragma once
// What a child who cannot read is shown. When nothing has touched the screen
// for a while and the game waits for the child, a hand presses on what may be
// used now and, for a piece, carries a ghost of it to where it goes while a
// faint copy marks the goal. A piece let go in the wrong place wobbles as it
// goes home, with a soft "uh-oh" of its own, and its goal shows briefly.
// All of it is drawn by objects of its own over the scene: it never moves,
// tints or enables an object that a chain names and never runs a step.
// Traced as "hint" and "miss" events; the settings "Hints" = 0 and
// "Answers" = 0 turn each off.
#include <optional>
#include <vector>

#include "engine/registry.hpp"
#include "engine/script.hpp"

namespace bah {

class DragPiece;
struct DropRow;

// Where a piece must be taken for `row`: its outline, its zone's middle, or
// for paint the part of the zone the gun can reach.
Vec3 dropGoal(const Engine& e, const DragPiece& drag, const DropRow& row);

// A piece the game waits to see moved: its drag component has started, one
// of its rows has its gate flag set, and it rests (no move tween on it or
// above it) inside the visible world.
struct WaitingPiece {
  ObjectId piece;
  const DragPiece* drag = nullptr;
  const DropRow* row = nullptr;
};
std::optional<WaitingPiece> waitingPiece(Engine& e);

// The buttons a child taps to move on (never a grown-ups' one), enabled,
// shown and resting inside the visible world, in table order.
void readyButtons(Engine& e, std::vector<ObjectId>& out);

// The hand's pose `t` seconds into one showing; `carry` for a drag.
struct HintPose {
  float along = 0;    // 0 at the thing to use … 1 at the goal
  float hand = 0;     // the hand's alpha
  float press = 0;    // 0 up … 1 pressed down
  float ghost = 0;    // the carried copy's alpha
  float goal = 0;     // the goal marker's alpha
  Vec2 approach{};    // offset of the hand from its point, world units
  bool over = false;  // the showing has ended
};
HintPose hintPose(float t, bool carry);

class ChildGuide final : public Script {
  BAH_COMPONENT(ChildGuide)
 public:
  static constexpr const char* kObject = "ChildGuide";
  static constexpr const char* kHintsSetting = "Hints";
  static constexpr const char* kAnswersSetting = "Answers";
  static constexpr float kIdle = 4;       // seconds without a touch before the first showing
  static constexpr float kRepeat = 8;     // seconds from one showing to the next
  static constexpr float kAnswer = 1.2f;  // seconds a miss's goal shows
  static constexpr float kWobble = 0.5f;  // seconds of the missed piece's wobble
  static constexpr int kOrder = 830;      // over the scene and its held piece, under the gate

  // Puts the guide into the run: one object kept across scene loads.
  static void addTo(Engine& e);
  static ChildGuide* instance(Engine& e);
  // A drag sent its piece back to rest, its row still open: answer it.
  static void missed(const DragPiece& drag, const DropRow& row);

  void update() override;

 private:
  // What the game waits for: a piece and its row, or (row null) the
  // first ready button.
  struct Wait {
    ObjectId object;
    const DragPiece* drag = nullptr;
    const DropRow* row = nullptr;
    friend bool operator==(const Wait&, const Wait&) = default;
  };
  std::optional<Wait> whatNow();
  void beginShowing(double now);
  void drawShowing(double now);
  void drawAnswer(double now);
  void endShowing();
  void copyPicture(ObjectId part, ObjectId from, Vec3 at, float alpha, int order);
  void fade(ObjectId part, float alpha);

  ObjectId hand_, ghost_, goal_, sound_;
  int scene_ = -1;
  bool hintsOn_ = true, answersOn_ = true;
  long touches_ = -1;
  double nextAt_ = 0;  // when the next showing is due, while the wait goes on
  std::optional<Wait> waiting_;
  std::vector<ObjectId> buttons_;  // kept between frames: no allocation in a steady one
  // The showing in progress: what it points at, since when (< 0: none).
  Wait showing_;
  double shownAt_ = -1;
  int shown_ = 0;  // showings of this wait, so that ready buttons take turns
  // The miss being answered.
  ObjectId missed_, missPicture_;
  Vec3 missGoal_{};
  double missAt_ = -1;
};

}  // namespace bah
