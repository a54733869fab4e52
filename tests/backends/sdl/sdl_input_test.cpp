// Mouse and touch through SDL's own event queue and the back end's input
// translation into an engine, as in the window's loop; and the other device
// services the SDL back end gives the engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backends/sdl/audio.hpp"
#include "backends/sdl/input.hpp"
#include "backends/sdl/sdl_device.hpp"
#include "common/harness.hpp"
#include "engine/registry.hpp"

namespace bah {
namespace {

const std::string kFixture = std::string(BAH_FIXTURES_DIR) + "/sdl";

// Counts the pointer calls that the engine makes on its object, so a test can tell both a lost
// event and one delivered twice.
class PointerCounter final : public Component {
  BAH_COMPONENT(PointerCounter)
  int presses = 0, drags = 0, releases = 0;
  void press() override { ++presses; }
  void drag() override { ++drags; }
  void release() override { ++releases; }
};

// How a pointer reaches SDL: what it sends for one press, move or release.
struct Source {
  const char* name;
  // Mouse events are in window points and the engine works in output pixels, so the two differ
  // when this is not 1.
  float dpi;  // output pixels per window point
  // SDL's duplicate of the other kind, sent first so that taking it would
  // press the wrong object.
  enum Kind { mouse, touch, mouseAsTouch } kind;
};

// GoogleTest finds this by argument lookup and prints the name for a failing parameter instead of
// its raw bytes.
void PrintTo(const Source& s, std::ostream* os) { *os << s.name; }

// SDL's mouse events carry whole points, so the fraction is cut off here as it would be on a real
// event. `which` tells a real mouse, 0, from SDL's copy of a touch, SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(bool down, Vec2 points, Uint32 which) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(points.x);
  e.button.y = static_cast<Sint32>(points.y);
  return e;
}

// The button state and relative motion stay zero, so the translation has to know from the earlier
// press whether the pointer is held.
SDL_Event mouseMotion(Vec2 points, Uint32 which) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = which;
  e.motion.x = static_cast<Sint32>(points.x);
  e.motion.y = static_cast<Sint32>(points.y);
  return e;
}

// Finger positions are fractions of the window from 0 to 1, not points. The default device 7 is
// just an id other than SDL_MOUSE_TOUCHID, which marks touches that SDL makes from the mouse.
SDL_Event finger(Uint32 type, Vec2 fraction, SDL_FingerID id = 1, SDL_TouchID device = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = fraction.x;
  e.tfinger.y = fraction.y;
  e.tfinger.pressure = 1;
  return e;
}

class SdlInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // The queue needs no window or video driver, so only the event subsystem is started.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Tests in one process share the queue; events left by an earlier one would otherwise reach
    // this test's first send().
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Registered before the scene is loaded, so that the component type is known when the scene's
    // objects are built.
    h_.engine().registry().add<PointerCounter>();
    // events() divides by this same size to get finger fractions, so the two have to change
    // together.
    h_.engine().setViewport({1280, 720});
    ASSERT_TRUE(h_.engine().loadScene(1)) << ::testing::PrintToString(h_.errors());
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  // Through SDL's queue and the translation, then one engine frame.
  void send(std::vector<SDL_Event> events) {
    // A return of 0 means that an event filter dropped the event and a negative one that the push
    // failed; either would leave the test checking an event that was not queued.
    for (SDL_Event& e : events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    SDL_Event e;
    while (SDL_PollEvent(&e)) input_.handle(e, h_.engine(), space_);
    // The whole batch lands in one engine frame. Tests that need a frame for each step call send()
    // once for each.
    h_.frames(1);
  }
  Vec2 screenOf(std::string_view object) { return h_.engine().worldToScreen(h_.pos(object)); }
  // The result of get() is dereferenced unchecked, so this is only for scene objects that carry a
  // PointerCounter, such as "left" and "right".
  PointerCounter& counter(std::string_view object) { return *h_.engine().get<PointerCounter>(h_.find(object)); }

  // One press, move or release of `s` at output pixel `at`; `elsewhere` is
  // where SDL's duplicate of it claims to be.
  std::vector<SDL_Event> events(const Source& s, Uint32 fingerType, Vec2 at, Vec2 elsewhere) {
    // The same place in each device's own units. At dpi 2, output pixel (600, 180) is mouse point
    // (300, 90), while the finger fraction, 600 / 1280 = 0.469 and 180 / 720 = 0.25, does not
    // depend on the dpi.
    const Vec2 points = at * (1 / s.dpi), dupPoints = elsewhere * (1 / s.dpi);
    const Vec2 fraction{at.x / 1280, at.y / 720}, dupFraction{elsewhere.x / 1280, elsewhere.y / 720};
    const bool down = fingerType == SDL_FINGERDOWN;
    // The finger type names the step for both kinds of event. A motion ignores `down`, which is
    // false for it as well as for a release.
    auto mouse = [&](Vec2 p, Uint32 which) {
      return fingerType == SDL_FINGERMOTION ? mouseMotion(p, which) : mouseButton(down, p, which);
    };
    switch (s.kind) {
      case Source::mouse: return {mouse(points, 0)};
      // The real finger comes second. Translation has to drop the mouse copy by its id, since
      // taking whichever came first would press at `elsewhere`.
      case Source::touch: return {mouse(dupPoints, SDL_TOUCH_MOUSEID), finger(fingerType, fraction)};
      // The reverse case: the finger is the copy, known by its device id, and the mouse is real.
      case Source::mouseAsTouch: return {finger(fingerType, dupFraction, 1, SDL_MOUSE_TOUCHID), mouse(points, 0)};
    }
    return {};
  }

  test::Harness h_{kFixture, false};
  PointerInput input_;
  PointerSpace space_;
};

// A fixture of its own, so that the plain SdlInput tests run once and not once for each source.
class SdlInputFrom : public SdlInput, public ::testing::WithParamInterface<Source> {};

TEST_P(SdlInputFrom, EachPressDragAndReleaseReachesTheObjectOnce) {
  const Source s = GetParam();
  // handle() is given this space with each event. A scale of 2 takes mouse point 300 back to
  // output pixel 600.
  space_.scaleX = space_.scaleY = s.dpi;
  const Vec2 left = screenOf("left"), right = screenOf("right");

  // The duplicate points at the other object, so taking it would show up as a press on "right".
  send(events(s, SDL_FINGERDOWN, left, right));
  EXPECT_EQ(counter("left").presses, 1);
  EXPECT_EQ(counter("right").presses, 0);
  for (int i = 1; i <= 3; ++i) {
    const Vec2 to = left + Vec2{40.0f * static_cast<float>(i), 10};
    send(events(s, SDL_FINGERMOTION, to, right));
    // A mouse position is cut to whole points, which can lose almost one point, that is `dpi`
    // pixels: at dpi 2, pixel 601 is sent as point 300 and comes back as 600.
    EXPECT_NEAR(h_.engine().pointerScreen().x, to.x, s.dpi) << "frame " << i;
    EXPECT_NEAR(h_.engine().pointerScreen().y, to.y, s.dpi) << "frame " << i;
  }
  // One drag for each frame with a move; the frame of the press adds none.
  EXPECT_EQ(counter("left").drags, 3);
  send(events(s, SDL_FINGERUP, left + Vec2{120, 10}, right));
  EXPECT_EQ(counter("left").releases, 1);

  // A second tap, on the other object.
  send(events(s, SDL_FINGERDOWN, right, left));
  send(events(s, SDL_FINGERUP, right, left));
  EXPECT_EQ(counter("right").presses, 1);
  EXPECT_EQ(counter("right").releases, 1);
  EXPECT_EQ(counter("left").presses, 1);
  EXPECT_EQ(counter("left").releases, 1);
  // The total is still three, so a tap without a move is not taken for a drag.
  EXPECT_EQ(counter("right").drags + counter("left").drags, 3);
}

// The names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Sources, SdlInputFrom,
                         ::testing::Values(Source{"mouse", 1, Source::mouse},
                                           Source{"mouse_high_dpi", 2, Source::mouse},
                                           Source{"touch", 1, Source::touch},
                                           Source{"touch_high_dpi", 2, Source::touch},
                                           Source{"mouse_also_sent_as_touch", 1, Source::mouseAsTouch}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlInput, OnlyThePointerThatPressedCanMoveOrReleaseIt) {
  const Vec2 left = screenOf("left"), right = screenOf("right");
  const Vec2 leftFr{left.x / 1280, left.y / 720}, rightFr{right.x / 1280, right.y / 720};
  // Finger 1 presses first and so owns the pointer until it lifts; everything up to its own
  // release has to be ignored.
  send({finger(SDL_FINGERDOWN, leftFr, 1)});
  // A second finger and the mouse come and go while the first holds.
  send({finger(SDL_FINGERDOWN, rightFr, 2), mouseButton(true, right, 0)});
  send({finger(SDL_FINGERMOTION, rightFr, 2), mouseMotion(right, 0)});
  send({finger(SDL_FINGERUP, rightFr, 2), mouseButton(false, right, 0)});
  EXPECT_EQ(counter("left").releases, 0) << "another pointer let go of the held piece";
  EXPECT_EQ(counter("right").presses, 0);
  // Both intruders moved to "right", so a pointer still at "left" shows that their moves were
  // dropped as well as their buttons.
  EXPECT_NEAR(h_.engine().pointerScreen().x, left.x, 1);
  send({finger(SDL_FINGERUP, leftFr, 1)});
  EXPECT_EQ(counter("left").presses, 1);
  EXPECT_EQ(counter("left").releases, 1);
}

TEST_F(SdlInput, APressCancelledOnFocusLossIsReleasedOnce) {
  const Vec2 left = screenOf("left");
  send({mouseButton(true, left, 0)});
  // No SDL event is involved: cancel() lets go in the engine directly, and the frame after it
  // delivers the release to the object.
  input_.cancel(h_.engine());
  h_.frames(1);
  EXPECT_EQ(counter("left").releases, 1);
  // The button's own release, when the window is back, is not a second one.
  send({mouseButton(false, left, 0)});
  EXPECT_EQ(counter("left").releases, 1);
  EXPECT_FALSE(h_.engine().pointerHeld());
}

// ---------------------------------------------------------------- device services

TEST(SdlDevice, ReachabilityFollowsTheNetworkOption) {
  struct Case {
    const char* option;
    double seconds;
    Reachability want;
  };
  // The pairs at 9.9 and 10.1 seconds close in on the moment when "flaky" comes online, while
  // "offline" is still unreachable after an hour.
  const Case cases[] = {{"online", 0, Reachability::localNetwork}, {"offline", 0, Reachability::none},
                        {"offline", 3600, Reachability::none},     {"flaky", 0, Reachability::none},
                        {"flaky", 9.9, Reachability::none},        {"flaky", 10.1, Reachability::localNetwork}};
  for (const Case& c : cases) {
    // The device reads this variable through the lambda, so an hour passes by assignment. It is
    // built at 0 and the time moves afterwards.
    double now = 0;
    SdlDevice d(nullptr, SdlDevice::networkFrom(c.option), [&] { return now; });
    now = c.seconds;
    EXPECT_EQ(d.reachability(), c.want) << c.option << " at " << c.seconds << " s";
  }
}

TEST(SdlDevice, RefusesLinksThatAreNotWebOrStoreLinks) {
  Clock clock;
  Log log(clock);
  log.keepLines(true);
  log.echoErrors = false;
  SdlDevice d(nullptr, SdlDevice::Network::online);
  d.setLog(&log);
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e rm"}) d.openUrl(url);
  // The count is checked first because the loop below would pass on an empty log. Four lines for
  // four links also means that none was refused twice.
  ASSERT_EQ(log.lines().size(), 4u);
  for (const auto& line : log.lines()) EXPECT_TRUE(line.error) << line.text;
}

class SdlSound : public ::testing::Test {
 protected:
  void SetUp() override {
    // As CTest runs it: no sound card needed.
    if (!std::getenv("SDL_AUDIODRIVER")) {
      // SDL's disk driver writes the mixed sound to a file instead of a card, and /dev/null
      // discards it. Both variables have to be set before the device is opened; a driver chosen
      // from outside is left alone.
      SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
      SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    ASSERT_TRUE(h_.engine().loadScene(0)) << ::testing::PrintToString(h_.errors());
    // The mixer is installed wherever the game builds: not loading it is a fault, not a skip.
    std::string why;
    // This temporary only proves that the library loads. With that settled, a failing openDevice()
    // below can be put down to the audio driver and skipped.
    ASSERT_TRUE(MixerLibrary{}.load(MixerLibrary::kFile, why)) << why;
    if (!audio_.openDevice(h_.engine().log())) GTEST_SKIP() << "no audio driver here";
  }
  const MixerLibrary& mix() const { return audio_.mixer(); }
  test::Harness h_{kFixture, false};
  // Declared after the harness and so destroyed before it, while the engine whose log it was given
  // still exists.
  SdlAudio audio_{kFixture};
};

TEST_F(SdlSound, EachSourceKeepsItsOwnChannel) {
  // The clip loops, so its channel goes on playing however short the file is and the Playing()
  // checks do not depend on timing.
  const SoundSource clip{"click.wav", true, 0.5f};
  const ObjectId a = h_.find("beep"), b = h_.find("truck");
  audio_.play(a, clip);
  audio_.play(b, clip);
  const int chA = audio_.channelOf(a), chB = audio_.channelOf(b);
  ASSERT_GE(chA, 0);
  ASSERT_GE(chB, 0);
  EXPECT_NE(chA, chB);
  EXPECT_TRUE(mix().Playing(chA));
  // A volume of -1 asks without setting. Half of MIX_MAX_VOLUME, 128, is 64.
  EXPECT_EQ(mix().Volume(chA, -1), MIX_MAX_VOLUME / 2);

  audio_.play(a, clip);  // a replay restarts on the same channel
  EXPECT_EQ(audio_.channelOf(a), chA);
  audio_.stop(a);
  // A source without a channel answers -1.
  EXPECT_EQ(audio_.channelOf(a), -1);
  EXPECT_FALSE(mix().Playing(chA));
  EXPECT_TRUE(mix().Playing(chB)) << "stopping one source stopped another";

  audio_.setMuted(true);
  EXPECT_EQ(mix().MasterVolume(-1), 0);
  audio_.setMuted(false);
  EXPECT_EQ(mix().MasterVolume(-1), MIX_MAX_VOLUME);
  EXPECT_TRUE(h_.errors().empty()) << ::testing::PrintToString(h_.errors());
}

TEST_F(SdlSound, MoreSourcesThanChannelsTakeTheOldestChannel) {
  // Looping clips keep their channels busy, so none is free by the time the late source plays.
  const SoundSource clip{"click.wav", true, 1};
  std::vector<ObjectId> sources;
  for (int i = 0; i < SdlAudio::kChannels; ++i) {
    sources.push_back(h_.world().create("voice" + std::to_string(i)));
    audio_.play(sources.back(), clip);
  }
  // Read before the late source plays, because afterwards the first source has no channel to ask
  // for.
  const int oldest = audio_.channelOf(sources.front());
  const ObjectId late = h_.world().create("late");
  audio_.play(late, clip);
  EXPECT_EQ(audio_.channelOf(late), oldest);
  EXPECT_EQ(audio_.channelOf(sources.front()), -1);
  // Starts at 1: only the first source may lose its channel.
  for (std::size_t i = 1; i < sources.size(); ++i) EXPECT_GE(audio_.channelOf(sources[i]), 0) << i;
}

TEST_F(SdlSound, AClipThatCannotBeReadIsReportedOnce) {
  const ObjectId a = h_.find("beep");
  for (int i = 0; i < 3; ++i) audio_.play(a, SoundSource{"missing.wav"});
  for (int i = 0; i < 3; ++i) audio_.play(a, SoundSource{"../../secret.wav"});
  // Six plays of two different files give two errors, one for each file. The second path climbs
  // out of the sound folder and has to be refused too.
  EXPECT_EQ(h_.errors().size(), 2u) << ::testing::PrintToString(h_.errors());
  EXPECT_EQ(audio_.channelOf(a), -1);
}

// The window opens the device on a helper thread after its first frame; each
// case has a mixer of its own (the mixer's channels are the process's).
class SdlSoundOpening : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("SDL_AUDIODRIVER")) {
      SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
      SDL_setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    ASSERT_TRUE(h_.engine().loadScene(0)) << ::testing::PrintToString(h_.errors());
  }
  test::Harness h_{kFixture, false};
};

// The window opens the device on a helper thread after its first frame.
// Each source's latest sound asked for before then, one-shot or loop, starts
// when the device opens, with the mute and pause asked for meanwhile; a
// sound stopped meanwhile does not.
TEST_F(SdlSoundOpening, SoundsAskedWhileItOpensStartWhenItDoes) {
  SdlAudio audio(kFixture);
  const ObjectId music = h_.find("beep"), tap = h_.find("truck");
  const ObjectId stopped = h_.world().create("stopped"), twice = h_.world().create("twice");
  const ObjectId during = h_.world().create("during");
  audio.play(music, SoundSource{"click.wav", true, 1});
  audio.play(tap, SoundSource{"click.wav", false, 1});
  audio.play(stopped, SoundSource{"click.wav", true, 1});
  audio.stop(stopped);
  audio.play(twice, SoundSource{"click.wav", true, 0.25f});
  audio.play(twice, SoundSource{"click.wav", true, 0.5f});
  audio.setMuted(true);
  audio.startOpening(h_.engine().log());
  audio.play(during, SoundSource{"click.wav", true, 1});  // while it opens, or just after
  audio.pause();
  const Uint64 deadline = SDL_GetTicks64() + 10000;
  while (!audio.poll() && audio.opening() && SDL_GetTicks64() < deadline) SDL_Delay(1);
  EXPECT_FALSE(audio.opening());
  if (!audio.open()) GTEST_SKIP() << "no audio driver here: " << ::testing::PrintToString(h_.errors());
  const MixerLibrary& m = audio.mixer();
  for (ObjectId s : {music, tap, twice, during}) EXPECT_GE(audio.channelOf(s), 0) << "a waiting sound was lost";
  EXPECT_EQ(audio.channelOf(stopped), -1) << "a sound stopped before the device opened played";
  EXPECT_TRUE(m.Playing(audio.channelOf(music)));
  EXPECT_EQ(m.Volume(audio.channelOf(twice), -1), MIX_MAX_VOLUME / 2) << "not the source's latest sound";
  EXPECT_EQ(m.MasterVolume(-1), 0) << "the mute asked for while opening was lost";
  audio.resume();
  EXPECT_TRUE(h_.errors().empty()) << ::testing::PrintToString(h_.errors());
}

// Quitting while the device opens: the helper is waited for (the open
// takes a tenth of a second) and decodes nothing more; no crash, no hang.
TEST_F(SdlSoundOpening, QuittingWhileItOpensEndsPromptly) {
  for (int i = 0; i < 5; ++i) {
    const Uint64 start = SDL_GetTicks64();
    {
      SdlAudio audio(kFixture);
      audio.play(h_.find("beep"), SoundSource{"click.wav", true});
      audio.startOpening(h_.engine().log());
      if (i % 2) SDL_Delay(static_cast<Uint32>(i));
    }
    EXPECT_LT(SDL_GetTicks64() - start, 5000u) << i;
  }
  EXPECT_TRUE(h_.errors().empty()) << ::testing::PrintToString(h_.errors());
}

// Without the mixer library the game plays silent: one line says why, and
// nothing asked of the sound afterwards reaches the missing functions.
TEST(SdlSoundWithoutMixer, SaysSoOnceAndPlaysSilent) {
  struct Case {
    const char* what;
    const char* file;
    const char* why;  // in the line
  };
  const Case cases[] = {{"no such file", "libbah-no-such-mixer.so.0", "libbah-no-such-mixer.so.0"},
                        {"a library without the mixer's functions", "libSDL2-2.0.so.0", "Mix_OpenAudio"}};
  for (const Case& c : cases) {
    test::Harness h(kFixture, false);
    ASSERT_TRUE(h.engine().loadScene(0)) << ::testing::PrintToString(h.errors());
    const ObjectId a = h.find("beep");
    {
      SdlAudio audio(kFixture, c.file);
      audio.play(a, SoundSource{"click.wav", true});  // a loop waiting for the device
      audio.startOpening(h.engine().log());
      const Uint64 deadline = SDL_GetTicks64() + 10000;
      while (audio.opening() && !audio.poll() && SDL_GetTicks64() < deadline) SDL_Delay(1);
      EXPECT_FALSE(audio.opening()) << c.what;
      EXPECT_FALSE(audio.openDevice(h.engine().log())) << c.what;
      EXPECT_FALSE(audio.open()) << c.what;
      EXPECT_FALSE(audio.mixer().loaded()) << c.what;
      audio.play(a, SoundSource{"click.wav"});
      audio.setMuted(true);
      audio.pause();
      audio.resume();
      audio.stop(a);
      EXPECT_EQ(audio.channelOf(a), -1) << c.what;
    }
    const auto errors = h.errors();
    ASSERT_EQ(errors.size(), 1u) << c.what << ": " << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("sound: cannot load SDL_mixer, playing silent"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace bah
