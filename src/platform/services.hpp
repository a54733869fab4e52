#pragma once
#include <string>

#include "platform/object.hpp"

namespace bah {

enum class Reachability { none = 0, carrier = 1, localNetwork = 2 };

// What the game asks of the device besides drawing. One implementation per
// back end (sdl/, headless/); the engine traces every call before passing it on.
class Device {
 public:
  virtual ~Device() = default;
  virtual void openUrl(const std::string& url) = 0;
  virtual void quit() = 0;
  virtual void lockLandscapeLeft() = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual void setCursorVisible(bool visible) = 0;
  virtual Reachability reachability() = 0;
};

// Sound output: one voice per object's sound source.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual void play(ObjectId source, const SoundSource& sound) = 0;  // from the start
  virtual void stop(ObjectId source) = 0;
  // Everything silent (the grown-ups' sound switch); what plays goes on unheard.
  virtual void setMuted(bool muted) = 0;
};

}  // namespace bah
