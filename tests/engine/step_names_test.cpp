// A step name that nothing takes: one error line the moment it is issued (in
// code) or the scene is loaded (a button's wiring), and the run has failed.
// An empty name runs nothing and says nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/harness.hpp"
#include "common/recorder.hpp"
#include "interaction/drag.hpp"
#include "state/game_manager.hpp"

namespace bah::test {
namespace {

enum class Way { tween, tweenOnOther, after, run };

// A scene script issuing one step by one of the ways code names a step.
class Issuer : public Recorder {
  BAH_COMPONENT(Issuer)
 public:
  void issue(Way way, std::string_view step) {
    switch (way) {
      case Way::tween: move("Issuer", {.x = 1, .time = 0.1f, .then = step}); break;
      case Way::tweenOnOther: move("Issuer", {.x = 1, .time = 0.1f, .then = step, .thenTarget = find("other")}); break;
      case Way::after: after(0.1f, step); break;
      case Way::run: run(step); break;
    }
  }
};

struct Rig {
  Harness h{BAH_FIXTURES_DIR "/engine", false};
  Issuer* issuer = nullptr;
  Recorder* other = nullptr;
  Rig() {
    issuer = h.engine().add<Issuer>(h.world().create("Issuer"));
    other = h.engine().add<Recorder>(h.world().create("other"));
  }
};

struct IssueCase {
  const char* name;
  Way way;
  const char* line;  // for the step "dnoe"
};

const IssueCase kIssues[] = {
    {"tween's completion", Way::tween, R"(Issuer: completion step "dnoe" is not a step of any script on "Issuer")"},
    {"completion elsewhere", Way::tweenOnOther,
     R"(Issuer: completion step "dnoe" is not a step of any script on "other")"},
    {"delayed step", Way::after, R"(Issuer: delayed step "dnoe" is not a step of Issuer)"},
    {"step run at once", Way::run, R"(Issuer: step "dnoe" is not a step of Issuer)"},
};

TEST(StepNames, AMisnamedStepIsOneLineAtOnceAndAKnownOrEmptyOneNone) {
  for (const IssueCase& c : kIssues) {
    SCOPED_TRACE(c.name);
    {
      Rig r;
      r.issuer->issue(c.way, "dnoe");
      EXPECT_EQ(r.h.errors(), std::vector<std::string>{c.line});  // before any frame
      EXPECT_TRUE(r.h.engine().failed());
      r.h.seconds(0.5);
      EXPECT_EQ(r.h.errors().size(), 1u);  // not again when it would have run
      EXPECT_TRUE(r.h.steps().empty());
    }
    {
      Rig r;
      r.issuer->issue(c.way, "");  // first: a second move replaces a running one
      r.issuer->issue(c.way, "done");
      r.h.seconds(0.5);
      EXPECT_TRUE(r.h.errors().empty());
      EXPECT_FALSE(r.h.engine().failed());
      const Recorder* ran = c.way == Way::tweenOnOther ? r.other : r.issuer;
      EXPECT_EQ(ran->count("done"), 1);
    }
  }
}

// A completion on an object that is not there runs nothing, as a missing
// object does nothing: no line.
TEST(StepNames, ACompletionOnAMissingObjectSaysNothing) {
  Rig r;
  EXPECT_TRUE(r.h.engine().expectStep(r.h.find("nowhere"), "dnoe", "Issuer"));
  EXPECT_TRUE(r.h.errors().empty());
}

// A drop table's step is issued on the drop, to the scene script named by the drag.
constexpr DropRow kMisnamedRow[] = {
    {.piece = "piece", .flag = 1, .zone = {{2, 4}, {-1, 1}}, .snap = {3, 0}, .step = "dnoe"}};
class MisnamedDrag : public ZoneDrag {
  BAH_COMPONENT(MisnamedDrag)
 public:
  MisnamedDrag() : ZoneDrag("Issuer", kMisnamedRow) {}
};

TEST(StepNames, ADropStepNothingTakesIsOneLineOnTheDrop) {
  Rig r;
  const ObjectId piece = r.h.world().create("piece");
  r.h.engine().get(piece)->hitArea = HitArea{};
  r.h.engine().setViewport({1280, 720});
  r.h.engine().add<MisnamedDrag>(piece);
  GameManager::instance(r.h.engine()).flag(1) = true;
  r.h.frames(1);
  Finger f(r.h);
  f.drag("piece", {3, 0, 0});
  EXPECT_EQ(r.h.errors(), std::vector<std::string>{R"(MisnamedDrag: step "dnoe" is not a step of Issuer)"});
  EXPECT_TRUE(r.h.engine().failed());
}

// Buttons wired in a scene file: a step nothing takes fails the load with a
// line per button naming the file, the object and the step; the scene is not
// half-made, and a button wired to no step is no fault of the game's.
TEST(StepNames, AButtonWiredToAStepNothingTakesFailsTheLoad) {
  Harness h{BAH_FIXTURES_DIR "/wiring", false};
  h.engine().registry().add<Recorder>();
  EXPECT_TRUE(h.engine().loadScene(0));  // fine: a known step, and a button that runs none
  EXPECT_TRUE(h.errors().empty());
  EXPECT_FALSE(h.engine().loadScene(1));
  const std::vector<std::string> want{
      R"(scenes/miswired.json: object "play": button runs step "plya" on "script", which no script there has)",
      R"(scenes/miswired.json: object "home": button target "nobody" is not in the scene)",
  };
  EXPECT_EQ(h.errors(), want);
  EXPECT_TRUE(h.engine().failed());
  EXPECT_EQ(h.engine().sceneIndex(), 0);
  EXPECT_TRUE(h.find("fine").valid());  // the scene before stays as it was
}

}  // namespace
}  // namespace bah::test
