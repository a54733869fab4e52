#include <gtest/gtest.h>

#include "common/harness.hpp"
#include "shell/bg_sound_controller.hpp"
#include "shell/shell_checks.hpp"

namespace bah::test {
namespace {

int deviceCalls(Harness& h, ObjectId source, bool play) {
  int n = 0;
  for (auto& c : h.device().sounds) n += c.source == source && c.play == play;
  return n;
}

// The menu's music object is kept once for the whole run: through every scene,
// and when the player comes home the menu's new copy goes after one frame
// without touching the tune that is playing.
TEST(MusicTest, OneKeeperAcrossTheWholeGameAndBackHome) {
  Harness h;
  Finger finger(h);
  ASSERT_TRUE(h.engine().loadScene(0));
  h.frames(1);
  BgSoundController* keeper = BgSoundController::Instance(h.engine());
  ASSERT_TRUE(keeper);
  const ObjectId music = keeper->self();
  ASSERT_EQ(h.find("bgsound"), music);
  EXPECT_EQ(deviceCalls(h, music, true), 1);

  ASSERT_TRUE(h.untilStep("step3", 10));
  finger.tap("play");
  ASSERT_TRUE(h.untilScene(1, 10));
  for (int index = 2; index <= 11; ++index) {
    SCOPED_TRACE(::testing::Message() << "build index " << index);
    h.engine().requestLoad(index);
    h.frames(1);
    ASSERT_EQ(h.engine().sceneIndex(), index);
    h.frames(30);
    EXPECT_EQ(BgSoundController::Instance(h.engine()), keeper);
    EXPECT_EQ(countNamed(h, "bgsound"), 1);
    ASSERT_TRUE(h.engine().get(music));
    EXPECT_TRUE(h.engine().get(music)->persistent);
  }

  ASSERT_TRUE(h.untilStep("step3", 10));
  finger.tap("home");
  ASSERT_EQ(h.engine().sceneIndex(), 0);
  // The menu's copy exists until the end of its first frame, silenced.
  ASSERT_EQ(countNamed(h, "bgsound"), 2);
  const ObjectId copy = h.find("bgsound");
  ASSERT_NE(copy, music);
  EXPECT_EQ(h.engine().get(copy)->sound->volume, 0);
  h.frames(1);
  EXPECT_EQ(deviceCalls(h, copy, true), 1) << "the menu's start reaches the newest \"bgsound\"";
  EXPECT_EQ(countNamed(h, "bgsound"), 1);
  EXPECT_EQ(h.find("bgsound"), music);
  EXPECT_EQ(BgSoundController::Instance(h.engine()), keeper);

  // The tune started once and was never stopped or restarted.
  EXPECT_EQ(deviceCalls(h, music, true), 1);
  EXPECT_EQ(deviceCalls(h, music, false), 0);
  EXPECT_GT(h.engine().get(music)->sound->volume, 0);
}

}  // namespace
}  // namespace bah::test
