#pragma once
#include <SDL.h>

#include <functional>
#include <string>

#include "engine/services.hpp"

namespace bah {

class Log;

// What the game asks of a desktop or phone through SDL: links, quitting,
// orientation, full screen, cursor and network reachability.
class SdlDevice final : public Device {
 public:
  enum class Network { online, offline, flaky };
  static Network networkFrom(const std::string& option);  // "online" | "offline" | "flaky"
  static constexpr double kFlakySeconds = 10;             // a flaky network is down this long after the start

  // `window` may be null (no window: full screen and cursor do nothing).
  // `seconds` reads real time since the start; SDL's clock by default.
  SdlDevice(SDL_Window* window, Network network, std::function<double()> seconds = {});

  void openUrl(const std::string& url) override;
  void quit() override;
  void lockLandscapeLeft() override;
  void setFullscreen(bool on) override;
  void setCursorVisible(bool visible) override;
  Reachability reachability() override;

  bool quitAsked() const { return quit_; }
  bool fullscreen() const;
  void setLog(Log* log) { log_ = log; }

 private:
  SDL_Window* window_;
  Network network_;
  std::function<double()> seconds_;
  bool quit_ = false;
  Log* log_ = nullptr;
};

}  // namespace bah
