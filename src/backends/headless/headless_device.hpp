#pragma once
// Headless back end: no window and no audio device. It exists for tests, CI
// and the autoplay demo; it records what the game asked of it so a test can
// look, and runs the very same engine as the SDL and the web back ends. It is
// the whole contract (engine/backend.hpp) in one file, the one to copy when
// porting: each function here is one a real back end fills in.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/backend.hpp"
#include "engine/draw_list.hpp"
#include "engine/engine.hpp"
#include "engine/sprite_layout.hpp"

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

// The frame walked by the engine and painted nowhere: it notes each primitive
// it is handed, so a test sees what every back end is asked to draw. The
// headless run draws nothing (nobody watches); its screenshots come from the
// SDL renderer on a software surface.
class HeadlessRenderer final : public Renderer, public Painter {
 public:
  // One primitive as it was handed over; `name` is the picture or the text.
  struct Call {
    enum Kind { clear, pictureQuad, text, box, bar, label } kind;
    std::string name;
    Color color;
    float x = 0, y = 0;  // target pixels: a quad's or a text's centre, a shape's x, y
  };

  explicit HeadlessRenderer(Engine& engine) : engine_(engine) {}

  void draw(Viewport target) override {
    calls.clear();
    asked.clear();
    target_ = target;
    items = drawFrame(engine_, target, *this, scratch_);
  }

  void clear() override { calls.push_back({Call::clear, {}, {}}); }
  // Every picture is loaded at once, pictureSide square, but those in `unloaded`.
  bool usePicture(std::string_view name, float& width, float& height) override {
    picture_ = std::string(name);
    asked.push_back(picture_);
    if (unloaded.contains(picture_)) return false;
    width = height = pictureSide;
    return true;
  }
  bool rasterAt(float side) override { return side > 0; }
  void pictureQuad(const ScreenAffine& a, const SpriteQuad& q, Color tint) override {
    if (!quadOnTarget(a, q.x0, q.y0, q.x1, q.y1, target_)) return;
    Call c{Call::pictureQuad, picture_, tint};
    a.apply((q.x0 + q.x1) * 0.5f, (q.y0 + q.y1) * 0.5f, c.x, c.y);
    calls.push_back(c);
  }
  void text(const ScreenAffine& a, const Text& t) override {
    Call c{Call::text, t.text, t.color};
    a.apply(0, 0, c.x, c.y);
    calls.push_back(c);
  }
  void box(float x, float y, float, float, Color c) override { calls.push_back({Call::box, {}, c, x, y}); }
  void bar(float cx, float cy, float, float, float, Color c) override { calls.push_back({Call::bar, {}, c, cx, cy}); }
  void label(std::string_view text, float cx, float cy, float, Color c) override {
    calls.push_back({Call::label, std::string(text), c, cx, cy});
  }

  std::vector<Call> calls;         // the last frame's, in order
  std::vector<std::string> asked;  // pictures the last frame asked for
  int items = 0;                   // the last frame's items walked
  float pictureSide = 256;         // picture pixels
  std::unordered_set<std::string> unloaded;

 private:
  Engine& engine_;
  Viewport target_;
  FrameScratch scratch_;
  std::string picture_;
};

}  // namespace bah
