#include "backends/sdl/sdl_device.hpp"

#include "engine/log.hpp"

namespace bah {

SdlDevice::Network SdlDevice::networkFrom(const std::string& option) {
  if (option == "offline") return Network::offline;
  if (option == "flaky") return Network::flaky;
  return Network::online;
}

SdlDevice::SdlDevice(SDL_Window* window, Network network, std::function<double()> seconds)
    : window_(window), network_(network), seconds_(std::move(seconds)) {
  if (!seconds_) {
    const Uint64 start = SDL_GetTicks64();
    seconds_ = [start] { return static_cast<double>(SDL_GetTicks64() - start) / 1000.0; };
  }
}

void SdlDevice::openUrl(const std::string& url) {
  // The system's handler, never a shell; and only links a store or browser
  // opens, not local files or scripts.
  bool allowed = false;
  for (const char* scheme : {"https:", "http:", "market:", "itms-apps:", "mailto:"})
    allowed = allowed || SDL_strncasecmp(url.c_str(), scheme, SDL_strlen(scheme)) == 0;
  if (!allowed) {
    if (log_) log_->error("open_url: not a web or store link: " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0 && log_) log_->error("open_url: " + url + ": " + SDL_GetError());
}

void SdlDevice::quit() {
  quit_ = true;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

void SdlDevice::lockLandscapeLeft() { SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft"); }

void SdlDevice::setFullscreen(bool on) {
  if (window_) SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlDevice::fullscreen() const { return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlDevice::setCursorVisible(bool visible) {
  if (window_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

Reachability SdlDevice::reachability() {
  switch (network_) {
    case Network::offline: return Reachability::none;
    case Network::flaky: return seconds_() < kFlakySeconds ? Reachability::none : Reachability::localNetwork;
    case Network::online: break;
  }
  return Reachability::localNetwork;
}

}  // namespace bah
