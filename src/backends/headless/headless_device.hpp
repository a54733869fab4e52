#pragma once
// Headless back end: no window and no audio device. It exists for tests, CI
// and the autoplay demo; it records what the game asked of the device so a
// test can look, and runs the very same engine as the SDL back end.
#include <string>
#include <vector>

#include "engine/services.hpp"

namespace bah {

class HeadlessDevice final : public Device, public AudioOut {
 public:
  struct SoundCall {
    ObjectId source;
    std::string clip;
    bool play;
  };
  void openUrl(const std::string& url) override { urls.push_back(url); }
  void quit() override { quitCalled = true; }
  void lockLandscapeLeft() override { ++orientationLocks; }
  void setFullscreen(bool on) override { fullscreen = on; }
  void setCursorVisible(bool v) override { cursorVisible = v; }
  Reachability reachability() override { return network; }
  void play(ObjectId s, const SoundSource& snd) override {
    if (record) sounds.push_back({s, snd.clip, true});
  }
  void stop(ObjectId s) override {
    if (record) sounds.push_back({s, {}, false});
  }
  void setMuted(bool m) override { muted = m; }

  Reachability network = Reachability::localNetwork;
  std::vector<std::string> urls;
  std::vector<SoundCall> sounds;
  bool record = true;
  bool muted = false;
  bool quitCalled = false;
  bool fullscreen = true;
  bool cursorVisible = true;
  long orientationLocks = 0;
};

}  // namespace bah
