#pragma once
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"

namespace bah {

enum class Reachability { none = 0, carrier = 1, localNetwork = 2 };

// Whether the network can be reached. The device answers, unless the game
// plugs in another source (a simulated network that other parts share).
class Network {
 public:
  virtual ~Network() = default;
  virtual Reachability reachability() = 0;
};

// Something shown over the whole game that takes the taps while it is up
// (a third-party SDK's full-screen view): the game beneath gets no input and
// its time stands still. The engine asks it first thing every frame.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual void update(double realDt) = 0;  // every frame, held or not; unscaled seconds
  virtual bool blocksGame() const = 0;
  // A release while it blocks the game, in screen pixels.
  virtual void tap(Vec2 screen) = 0;
};

// What the game asks of the device besides drawing. One implementation per
// back end (sdl/, headless/); the engine traces every call before passing it on.
class Device : public Network {
 public:
  ~Device() override = default;
  virtual void openUrl(const std::string& url) = 0;
  virtual void quit() = 0;
  virtual void lockLandscapeLeft() = 0;
  virtual void setFullscreen(bool on) = 0;
  virtual void setCursorVisible(bool visible) = 0;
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
