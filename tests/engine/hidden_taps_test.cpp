// A hidden sprite, whether see-through, switched off or under a switched-off
// parent, never takes a tap: the tap goes to what is shown there, or nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/harness.hpp"
#include "common/recorder.hpp"

namespace bah::test {
namespace {

// Each name must exist in the fixture scene and carry a Recorder, because the loops below use the
// looked-up component without a null check.
constexpr const char* kTakers[] = {"floorA", "ghostA", "floorB", "ghostB", "floorC", "offC",
                                   "floorD", "childD", "floorE", "childE", "floorF", "ghostButton"};

struct TapCase {
  const char* name;
  Vec3 at;
  const char* takes;  // "" for nothing
};

TEST(HiddenSprites, NeverTakeATap) {
  Harness h(BAH_FIXTURES_DIR "/hidden_taps", false);
  h.engine().registry().add<Recorder>();
  h.engine().setViewport({1280, 720});
  ASSERT_TRUE(h.engine().loadScene(0)) << testing::PrintToString(h.errors());
  h.frames(1);
  const TapCase cases[] = {
      {"see-through above", {-4, 0, 0}, "floorA"},
      {"see-through below, where it reaches past the one above", {-2, 1.2f, 0}, ""},
      {"see-through below", {-2, 0, 0}, "floorB"},
      {"switched off above", {0, 0, 0}, "floorC"},
      {"shown child of a switched-off parent", {2, 0, 0}, "floorD"},
      {"shown child of a see-through parent is shown, and takes it", {4, 0, 0}, "childE"},
      {"see-through button", {0, 2, 0}, "floorF"},
  };
  Finger finger(h);
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string want = c.takes;
    // The hit test is checked apart from the tap, so a failure shows whether picking or delivery
    // went wrong. No hit gives a null object, which is compared as an empty name.
    const Object* hit = h.engine().get(h.engine().hitTest(c.at));
    EXPECT_EQ(hit ? hit->name : "", want);
    // Recorders keep their hooks from tap to tap, so without this a press from an earlier case
    // would be counted again.
    for (const char* name : kTakers) h.engine().get<Recorder>(h.find(name))->hooks.clear();
    finger.tapAt(c.at);
    for (const char* name : kTakers) {
      // Looks at all the takers, not just the expected one, so a tap that also reaches a second
      // object fails. When nothing should take it, no name matches and each count must be 0.
      const auto& hooks = h.engine().get<Recorder>(h.find(name))->hooks;
      EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "press"), name == want ? 1 : 0) << name;
    }
  }
  // A button's step is counted apart from the press hooks, so the checks above would not notice
  // it.
  EXPECT_EQ(h.engine().get<Recorder>(h.find("floorF"))->count("done"), 0) << "the hidden button ran its step";
}

}  // namespace
}  // namespace bah::test
