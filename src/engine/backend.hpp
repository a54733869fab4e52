#pragma once
// The back-end contract: everything a back end provides, in one place. Each
// back end (src/backends/sdl/, web/, headless/) implements these and runs the
// very same engine; the engine traces every device call before passing it on.
// A new back end starts as a copy of src/backends/headless/, which implements
// all of it and shows nothing, with each function then filled in for real.
//
//   Device    links, quit, orientation, full screen, cursor, network
//   AudioOut  one voice per object's sound source
//   Painter   the primitives a renderer puts on its target
//   Renderer  draw(viewport): one frame, walked by the engine (drawFrame,
//             engine/draw_list.hpp) and painted through a Painter
//   the host loop, below: what the program around the engine calls
//
// The host loop (headless: runHeadless in src/app/main.cpp; window:
// WindowLoop::run in src/app/windowed.cpp; page: tick in
// src/app/web/web_main.cpp), in this order:
//   1. make the Device and the AudioOut, then Engine(device, audio, assets)
//      and setupEngine(engine, options, settingsPath) (src/app/game_setup.hpp);
//   2. engine.setViewport(its pixels and safe insets), again on every change;
//   3. RunDriver(engine, options, its RunDriver::Host) (src/app/run_driver.hpp),
//      then start(a ScreenshotMaker, or null where it has no renderer);
//   4. every frame: hand the engine its input (pointerDown / pointerMove /
//      pointerUp in screen pixels, backKey), then driver.frame(dt, realDt)
//      (or beforeFrame, engine.frame, afterFrame), then renderer.draw(
//      engine.viewport()) and show the result; stop when frame says so or
//      driver.over();
//   5. return driver.finish(), the run's exit code.
#include <string>
#include <string_view>

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/view.hpp"

namespace bah {

struct ScreenAffine;

// Whole pixels of a target, y down, from its top-left corner.
struct PixelBox {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelBox&, const PixelBox&) = default;
};
struct SpriteQuad;

enum class Reachability { none = 0, carrier = 1, localNetwork = 2 };

// Whether the network can be reached. The device answers, unless the game
// plugs in another source (a simulated network that other parts share).
class Network {
 public:
  virtual ~Network() = default;
  virtual Reachability reachability() = 0;
};

// What the game asks of the device besides drawing and sound.
class Device : public Network {
 public:
  ~Device() override = default;
  // Opens an address outside the game: a store page, a web page.
  virtual void openUrl(const std::string& url) = 0;
  // Ends the run after this frame, as the device ends an app.
  virtual void quit() = 0;
  // Holds the screen in landscape, the one way the game is played.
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

// The primitives a renderer puts on its target. The engine has chosen what is
// visible, in which order, where and which part of which picture; a painter
// only turns that into pixels (or commands for them), in the order called.
class Painter {
 public:
  virtual ~Painter() = default;
  // The background, before anything else of the frame.
  virtual void clear() = 0;
  // Chooses the picture the next quads show and gives its natural size in
  // picture pixels. False while it has not loaded or cannot load: nothing of
  // it shows this frame.
  virtual bool usePicture(std::string_view name, float& width, float& height) = 0;
  // The chosen picture is shown about `side` pixels on its longer side (the
  // size to rasterise it at). False: it cannot be, nothing of it shows.
  virtual bool rasterAt(float side) = 0;
  // The local rectangle [x0,x1]×[y0,y1] of `q` (y up) under `a`, showing the
  // chosen picture's part [u0,u1]×[v0,v1] (v down), tinted by `tint`.
  virtual void pictureQuad(const ScreenAffine& a, const SpriteQuad& q, Color tint) = 0;
  // `t` centred on the local origin under `a`: t.height local units high,
  // wrapped at t.wrapWidth, with its outline under the letters.
  virtual void text(const ScreenAffine& a, const Text& t) = 0;
  // How far text(a, t) reaches from the local origin, in local units: half
  // its width and half its height, outline included. False where the
  // painter cannot say before painting; the engine then counts a generous box.
  virtual bool textExtent(const ScreenAffine& a, const Text& t, float& halfWidth, float& halfHeight) {
    static_cast<void>(a), static_cast<void>(t), static_cast<void>(halfWidth), static_cast<void>(halfHeight);
    return false;
  }
  // In target pixels, y down, over the world (what an Overlay lays out):
  // a filled box from its top-left corner;
  virtual void box(float x, float y, float w, float h, Color c) = 0;
  // a bar centred on (cx, cy), `length` × `thickness`, turned clockwise;
  virtual void bar(float cx, float cy, float length, float thickness, float degrees, Color c) = 0;
  // one line of text centred on (cx, cy), `px` pixels high.
  virtual void label(std::string_view text, float cx, float cy, float px, Color c) = 0;

  // The kept picture: a picture the size of the target that holds what stood
  // still, so a frame shows it again instead of drawing all of that anew (the
  // engine chooses what goes in, drawFrame). A back end without one keeps
  // these defaults, and every frame is drawn whole.
  // Whether this painter has one: only then does the engine record a frame's
  // calls before painting them, to choose what goes in.
  virtual bool keepsPictures() const { return false; }
  // From here to keepEnd() the calls draw into the kept picture, starting with
  // clear(), not on the target. False: there is none now, draw on the target.
  virtual bool keepBegin() { return false; }
  virtual void keepEnd() {}
  // On a painter that clips exactly: from here to keepEnd() the calls draw
  // into the kept picture as it stands, only inside the clip, and clear()
  // fills just the clip's box (to mend it where what it holds changed).
  // False when it is lost or of another size: the engine draws it anew.
  virtual bool keepMend() { return false; }
  // The kept picture's pixels in `part` of the target (all of it, or a box
  // where something changed), replacing what is there: no blending, no
  // scaling. False when it has been lost since it was drawn (a device reset,
  // a resize): the engine draws it again.
  virtual bool showKept(const PixelBox& part) {
    static_cast<void>(part);
    return false;
  }
  // Whether the target still shows what the last frame painted on it (a
  // canvas, a window's own surface; not a GPU's back buffer): then a frame
  // paints only the boxes where something changed, each from showKept(box)
  // up. False after anything else was drawn on it or it was cleared.
  virtual bool keepsTarget() const { return false; }
  // Whether clip(box) cuts what is painted after it exactly at the box's
  // edge, every pixel inside coming out as it would uncut (a GPU's scissor;
  // not a software blitter, whose cut copies are sampled from elsewhere).
  // Then each changed box is painted alone, with only what reaches into it.
  virtual bool clipsExactly() const { return false; }
  // Whether it cuts exactly only across the target's whole width, and only
  // through upright pictures (a software canvas: a scaled picture cut short
  // of its left edge is sampled a shade apart, and turned edges and letters
  // are smoothed otherwise when cut). Then it mends the kept picture in
  // bands of whole rows, each grown round what it may not cut, and paints
  // changes as a painter that does not clip exactly.
  virtual bool cutsInRows() const { return false; }
  // What is painted from here on lands only inside `box`; nullptr: anywhere.
  virtual void clip(const PixelBox* box) { static_cast<void>(box); }
};

// Draws the engine's world on a target.
class Renderer {
 public:
  virtual ~Renderer() = default;
  // One whole frame for a target of this many pixels (the engine's viewport).
  virtual void draw(Viewport target) = 0;
};

}  // namespace bah
