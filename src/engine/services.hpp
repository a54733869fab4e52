#pragma once
#include <string>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/screen_shapes.hpp"
#include "engine/view.hpp"

namespace bah {

enum class Reachability { none = 0, carrier = 1, localNetwork = 2 };

// Whether the network can be reached. The device answers, unless the game
// plugs in another source (a simulated network that other parts share).
class Network {
 public:
  virtual ~Network() = default;
  virtual Reachability reachability() = 0;
};

// Something shown over the game by a third party (a strip along an edge, or a
// full-screen view that takes the taps while it is up): while it blocks the
// game, the game beneath gets no input and its time stands still, and it
// covers the whole screen. The engine asks it first thing every frame; the
// renderers draw what it lays out, whatever it is.
class Overlay {
 public:
  virtual ~Overlay() = default;
  virtual void update(double realDt) = 0;  // every frame, held or not; unscaled seconds
  virtual bool blocksGame() const = 0;
  // A release while it blocks the game, in screen pixels.
  virtual void tap(Vec2 screen) = 0;
  // Appends what the renderer draws for it this frame, laid out on `screen`
  // (target pixels, y down); one that draws its own views adds nothing.
  virtual void draw(const Viewport& /*screen*/, ScreenShapes& /*out*/) const {}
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
