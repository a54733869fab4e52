#pragma once
// The browser as the game's device: links open in a new tab that cannot
// reach the game, quitting shows a goodbye screen, the orientation lock and
// full screen are asked of the browser (which may refuse), and sound plays
// through Web Audio once the first tap has allowed it.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/services.hpp"

namespace bah {

class Log;

class WebDevice final : public Device {
 public:
  void openUrl(const std::string& url) override;
  void quit() override { quit_ = true; }
  // Asked every frame by the menu: only noted here, passed on by the loop.
  void lockLandscapeLeft() override { wantLandscape_ = true; }
  void setFullscreen(bool on) override;
  void setCursorVisible(bool visible) override;
  Reachability reachability() override;

  // The link the browser is given for `url`, or empty when it is not a web
  // or store link. Store links become the store's web page.
  static std::string browserUrl(const std::string& url);

  bool quitAsked() const { return quit_; }
  bool takeLandscapeWish() {
    const bool w = wantLandscape_;
    wantLandscape_ = false;
    return w;
  }
  void setLog(Log* log) { log_ = log; }

 private:
  bool quit_ = false;
  bool wantLandscape_ = false;
  bool cursorVisible_ = true;
  Log* log_ = nullptr;
};

// One voice per object's sound source, as on the other back ends.
class WebAudio final : public AudioOut {
 public:
  void play(ObjectId source, const SoundSource& sound) override;
  void stop(ObjectId source) override;
  // Muted, nothing reaches the page; the loops playing then start again when
  // the sound comes back.
  void setMuted(bool muted) override;

 private:
  std::map<std::uint64_t, std::pair<ObjectId, SoundSource>> loops_;
  bool muted_ = false;
};

}  // namespace bah
