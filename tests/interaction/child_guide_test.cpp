// A child who does nothing is shown what to do in every scene; a piece let
// go in the wrong place is answered; and none of it changes the game.
#include "interaction/child_guide.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adsdk/ads_sim.hpp"
#include "app/autoplay.hpp"
#include "app/game_setup.hpp"
#include "common/harness.hpp"
#include "engine/trace.hpp"
#include "interaction/drag.hpp"

namespace bah::test {
namespace {

struct Point {
  float x, y;
};

// Where each scene first waits for the child: the step after which the thing
// to use is ready, how long it then takes to come to rest, what the hand
// points at and, for a piece, where it carries it.
struct WaitRow {
  const char* name;
  int scene;
  const char* readyStep;
  double settle;  // seconds from the step to rest (a button's fly-in)
  const char* object;
  std::optional<Point> goal;
};
const WaitRow kWaits[] = {
    {"menu_play", 0, "step2", 0, "play", std::nullopt},
    {"s1_digger_to_tree", 1, "step2", 0, "machine", Point{-2.86f, 0.93f}},
    {"s2_next", 2, "next", 1, "next", std::nullopt},
    {"s3_board_to_saw", 3, "step6", 0, "tall1", Point{1.18f, -0.23f}},
    {"s4_next", 4, "next", 1, "next", std::nullopt},
    {"s5_truck_button", 5, "step123", 0, "btn1", std::nullopt},
    {"s6_truck_button", 6, "step123", 0, "btn1", std::nullopt},
    {"s7_block_to_outline", 7, "step2", 0, "r1", Point{-6.77f, -0.75f}},
    {"s8_wall_to_outline", 8, "step2", 0, "d1", Point{-5.08f, -1.4f}},
    {"s9_lawn_to_outline", 9, "step2", 0, "grass", Point{0, -2.7f}},
    {"s10_bucket", 10, "step22", 0, "blue", std::nullopt},
    {"finale_buttons", 11, "step3", 0, "replay", std::nullopt},
};

struct Shape {
  const char* name;
  int w, h;
};
constexpr Shape kShapes[] = {{"wide_16_9", 1280, 720}, {"tablet_4_3", 1024, 768}};

double eventTime(const TraceEvent& e) { return e.t; }

class Waiting : public ::testing::TestWithParam<std::tuple<WaitRow, Shape>> {
 protected:
  Harness h;
  Finger finger{h};
};

TEST_P(Waiting, HandComesAfterFourQuietSecondsRepeatsAndStopsAtATouch) {
  const auto& [row, shape] = GetParam();
  h.engine().setViewport({shape.w, shape.h});
  ASSERT_TRUE(h.engine().loadScene(row.scene));
  ASSERT_TRUE(h.untilStep(row.readyStep, 30)) << row.readyStep;
  const double ready = h.stepTime(row.readyStep) + row.settle;
  ASSERT_TRUE(h.until([&] { return !h.events("hint").empty(); }, 10)) << "no hint";

  const TraceEvent first = h.events("hint").front();
  EXPECT_GE(eventTime(first) - ready, 4 - 1e-3);
  EXPECT_LE(eventTime(first) - ready, 5);
  EXPECT_EQ(first.str("object"), row.object);
  if (row.goal) {
    ASSERT_TRUE(first.fields.contains("goal"));
    EXPECT_NEAR(first.fields["goal"][0].get<double>(), row.goal->x, 0.011);
    EXPECT_NEAR(first.fields["goal"][1].get<double>(), row.goal->y, 0.011);
  } else {
    EXPECT_FALSE(first.fields.contains("goal"));
  }
  // Shown while it plays: the hand is drawn, over the thing, and then again 8 s later.
  h.seconds(0.6);
  EXPECT_GT(h.obj("hintHand")->sprite->color.a, 0.9f);
  ASSERT_TRUE(h.until([&] { return h.events("hint").size() >= 2; }, 9));
  EXPECT_NEAR(eventTime(h.events("hint")[1]) - eventTime(first), ChildGuide::kRepeat, 2 * kFrame);

  // A finger anywhere (here on bare sky) ends it at once, and the quiet starts again.
  h.seconds(0.6);
  const WorldRect v = h.engine().visibleWorld();
  const Vec3 sky{v.x0 + 0.3f, v.y1 - 0.3f, 0};
  ASSERT_FALSE(h.engine().hitTest(sky).valid());
  finger.pressAt(sky);
  EXPECT_EQ(h.obj("hintHand")->sprite->color.a, 0);
  EXPECT_EQ(h.obj("hintGhost")->sprite ? h.obj("hintGhost")->sprite->color.a : 0, 0);
  finger.release();
  const double released = h.engine().gameTime();
  const std::size_t before = h.events("hint").size();
  ASSERT_TRUE(h.until([&] { return h.events("hint").size() > before; }, 6));
  EXPECT_NEAR(eventTime(h.events("hint").back()) - released, ChildGuide::kIdle, 2 * kFrame);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Waiting,
                         ::testing::Combine(::testing::ValuesIn(kWaits), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(Waiting, HintsOffShowNothingInAnyScene) {
  for (const WaitRow& row : kWaits) {
    Harness h;
    h.engine().settings().setInt(ChildGuide::kHintsSetting, 0);
    ASSERT_TRUE(h.engine().loadScene(row.scene));
    h.seconds(20);
    EXPECT_TRUE(h.events("hint").empty()) << row.name;
    EXPECT_EQ(h.obj("hintHand")->sprite->color.a, 0) << row.name;
  }
}

// The hand's path: in, press, carry the ghost to the goal, let go, out.
TEST(HintPose, CarriesFromThePieceToTheGoalAndEnds) {
  EXPECT_EQ(hintPose(0, true).hand, 0);
  EXPECT_EQ(hintPose(0.7f, true).along, 0);
  EXPECT_GT(hintPose(0.7f, true).press, 0.5f);
  EXPECT_NEAR(hintPose(1.5f, true).along, 0.5f, 0.01f);
  EXPECT_EQ(hintPose(2.3f, true).along, 1);
  EXPECT_GT(hintPose(1.5f, true).goal, 0.9f);
  EXPECT_FALSE(hintPose(2.99f, true).over);
  EXPECT_TRUE(hintPose(3, true).over);
  // A tap presses twice in place and never carries anything.
  EXPECT_GT(hintPose(0.65f, false).press, 0.9f);
  EXPECT_LT(hintPose(0.9f, false).press, 0.1f);
  EXPECT_GT(hintPose(1.1f, false).press, 0.9f);
  EXPECT_EQ(hintPose(1.1f, false).along, 0);
  EXPECT_EQ(hintPose(1.1f, false).ghost, 0);
  EXPECT_TRUE(hintPose(2.2f, false).over);
}

// ---------------------------------------------------------------- wrong moves

// A piece waiting to be dragged, as its scene brings it.
struct Piece {
  const char* name;
  int scene;
  const char* readyStep;
  const char* object;
  const char* tapFirst = nullptr;  // the button that makes it draggable
};
const Piece kPieces[] = {
    {"digger", 1, "step2", "machine"},              // zone, to a tree
    {"board", 3, "step6", "tall1"},                 // zone, into the saw
    {"block", 7, "step2", "r1"},                    // outline
    {"lawn", 9, "step2", "grass"},                  // outline
    {"paint_gun", 10, "step22", "shower", "blue"},  // paint: clamped, held over the wall
};

// How a child gets it wrong.
enum class Miss { shortOfGoal, onTheTruck, offScreen, flickPast };
struct MissRow {
  const char* name;
  Miss how;
};
const MissRow kMisses[] = {{"short", Miss::shortOfGoal},
                           {"wrong_object", Miss::onTheTruck},
                           {"off_screen", Miss::offScreen},
                           {"flick", Miss::flickPast}};

class WrongMove : public ::testing::TestWithParam<std::tuple<Piece, MissRow>> {
 protected:
  Harness h;
  Finger finger{h};
};

TEST_P(WrongMove, IsAnsweredAndThePieceIsBackAtRest) {
  const auto& [piece, miss] = GetParam();
  h.engine().setViewport({1280, 720});
  h.engine().settings().setInt(ChildGuide::kHintsSetting, 0);  // only the answer on screen
  ASSERT_TRUE(h.engine().loadScene(piece.scene));
  ASSERT_TRUE(h.untilStep(piece.readyStep, 30));
  h.frames(2);
  if (piece.tapFirst) {
    finger.tap(piece.tapFirst);
    h.frames(2);
  }
  const auto* drag = h.engine().get<DragPiece>(h.find(piece.object));
  ASSERT_NE(drag, nullptr);
  const Vec3 rest = drag->pos;
  const auto waiting = waitingPiece(h.engine());
  ASSERT_TRUE(waiting.has_value());
  const Vec3 goal = dropGoal(h.engine(), *drag, *waiting->row);
  const WorldRect v = h.engine().visibleWorld();
  const std::size_t stepsBefore = h.steps().size();

  finger.press(piece.object);
  switch (miss.how) {
    case Miss::shortOfGoal: finger.moveTo(rest + (goal - rest) * 0.1f, 15); break;
    case Miss::onTheTruck:
      finger.moveTo(h.find("truck").valid() ? h.pos("truck") : Vec3{v.x1 - 1, v.y0 + 1, 0}, 15);
      break;
    case Miss::offScreen: finger.moveTo({v.x1 + 2, v.y0 - 2, 0}, 15); break;
    case Miss::flickPast:
      // In one frame from the rest to well past the goal: it never stops there.
      finger.jumpTo(goal + (goal - rest) * 1.5f + Vec3{0, 3, 0});
      break;
  }
  h.device().sounds.clear();
  h.device().record = true;
  finger.release();

  // The chain did not move on, and the piece is home.
  EXPECT_EQ(h.steps().size(), stepsBefore);
  ASSERT_NE(h.engine().get<DragPiece>(h.find(piece.object)), nullptr);
  EXPECT_NEAR(h.pos(piece.object).x, rest.x, 1e-4);
  EXPECT_NEAR(h.pos(piece.object).y, rest.y, 1e-4);
  // Answered: its own soft sound, the piece wobbling in place, the goal shown.
  const auto misses = h.events("miss");
  ASSERT_EQ(misses.size(), 1u);
  EXPECT_EQ(misses[0].str("object"), piece.object);
  EXPECT_NEAR(misses[0].fields["goal"][0].get<double>(), goal.x, 0.011);
  bool heard = false;
  for (const auto& s : h.device().sounds) heard |= s.play && s.clip == "notthere.flac";
  EXPECT_TRUE(heard);
  for (const TraceEvent& e : h.events("sound")) EXPECT_NE(e.str("object"), "hintSound");
  h.seconds(0.1);
  EXPECT_NE(h.obj(piece.object)->sprite->tilt, 0);
  EXPECT_GT(h.obj("hintGoal")->sprite->color.a, 0.3f);
  EXPECT_NEAR(h.pos("hintGoal").x, goal.x, 1e-3);
  h.seconds(ChildGuide::kAnswer);
  EXPECT_EQ(h.obj(piece.object)->sprite->tilt, 0);
  EXPECT_EQ(h.obj("hintGoal")->sprite->color.a, 0);
  EXPECT_NEAR(h.pos(piece.object).x, rest.x, 1e-4);

  // It can still be laid where it goes (paint needs the gun held there a while).
  if (piece.tapFirst) return;
  finger.press(piece.object);
  finger.moveTo(goal, 20);
  finger.release();
  EXPECT_EQ(h.engine().get<DragPiece>(h.find(piece.object)), nullptr);
  EXPECT_EQ(h.events("miss").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, WrongMove,
                         ::testing::Combine(::testing::ValuesIn(kPieces), ::testing::ValuesIn(kMisses)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(WrongMove, AnswersOffLeaveTheMissSilent) {
  Harness h;
  Finger finger{h};
  h.engine().settings().setInt(ChildGuide::kAnswersSetting, 0);
  ASSERT_TRUE(h.engine().loadScene(7));
  ASSERT_TRUE(h.untilStep("step2", 30));
  h.frames(2);
  h.device().record = true;
  finger.press("r1");
  finger.moveTo(h.pos("r1") + Vec3{0.5f, 2, 0}, 10);
  finger.release();
  h.seconds(0.2);
  EXPECT_TRUE(h.events("miss").empty());
  EXPECT_EQ(h.obj("r1")->sprite->tilt, 0);
  for (const auto& s : h.device().sounds) EXPECT_NE(s.clip, "notthere.flac");
}

// ---------------------------------------------------------------- the game unchanged

// The trace without the guide's own events.
std::vector<std::string> chainTrace(Harness& h) {
  std::vector<std::string> out;
  for (const TraceEvent& e : h.engine().trace().events())
    if (e.event != "hint" && e.event != "miss")
      out.push_back(std::to_string(e.frame) + " " + e.event + " " + e.fields.dump());
  return out;
}

struct Played {
  std::vector<std::string> trace, log;
  std::size_t hints = 0, misses = 0;
};

Played autoplay(bool sloppy, bool guideOn) {
  Harness h;
  plugInAds(h.engine(), std::make_unique<AdsSim>(AdsSimSettings{}));
  h.engine().setViewport({1280, 720});
  h.engine().settings().setInt(ChildGuide::kHintsSetting, guideOn ? 1 : 0);
  h.engine().settings().setInt(ChildGuide::kAnswersSetting, guideOn ? 1 : 0);
  EXPECT_TRUE(h.engine().loadScene(0));
  Autoplay bot(h.engine(), {.end = Autoplay::End::stay, .sloppy = sloppy, .seed = 5});
  while (!bot.done() && bot.stuck().empty() && h.engine().gameTime() < 900) {
    bot.beforeFrame();
    h.frames(1);
  }
  EXPECT_TRUE(bot.done()) << bot.stuck();
  return {chainTrace(h), h.logTexts(), h.events("hint").size(), h.events("miss").size()};
}

TEST(GuideLeavesTheGame, AutoplayTraceAndLogAreTheSameWithItOnAndOff) {
  for (bool sloppy : {false, true}) {
    const Played on = autoplay(sloppy, true), off = autoplay(sloppy, false);
    EXPECT_EQ(on.trace, off.trace) << (sloppy ? "sloppy" : "tidy");
    EXPECT_EQ(on.log, off.log) << (sloppy ? "sloppy" : "tidy");
    EXPECT_EQ(off.hints + off.misses, 0u);
    // The sloppy child misses: the answers really ran.
    if (sloppy) {
      EXPECT_GT(on.misses, 0u);
    }
  }
}

}  // namespace
}  // namespace bah::test
