#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/autoplay.hpp"
#include "app/monkey.hpp"
#include "app/screenshots.hpp"

namespace bah {

class Engine;
struct Options;

// What a run does besides pumping events and pacing frames: the autoplay, the
// monkey, the screenshots, and when and how the run ends. The headless loop,
// the window and the page call it around every engine frame.
class RunDriver {
 public:
  enum class Host { headless, window, page };
  // How a run ends where it runs. Headless nobody watches, so every way out
  // is a verdict; in a window or a page someone may play on.
  struct Rules {
    bool monkey;       // --monkey plays (elsewhere a child's own hands do)
    bool stuckFails;   // a stuck autoplay ends the run with exit code 1; else it is logged and let go
    bool endStops;     // the autoplay's end ends the run; else the player takes over
    bool countFrames;  // --seconds counted in frames of 1/--fps; else in game time
    bool verdicts;     // --autoplay-limit, the closing lines and the exit codes they give
  };
  static Rules rulesFor(Host host);

  enum class Next {
    play,      // run the engine's frame
    handOver,  // the autoplay reached its end: no frame now, the player goes on
    stop,      // the run is over
  };

  RunDriver(Engine& engine, const Options& o, Host host);

  // Screenshots (when --screenshots asks; `make` null where this build has no
  // renderer), the first scene, then the autoplay and the monkey. False after
  // one error line.
  bool start(ScreenshotMaker make = nullptr);

  // Before the engine's frame: the monkey or the autoplay feeds the pointer.
  Next beforeFrame();
  // After it: false when the frame failed; the timed screenshots.
  bool afterFrame();
  // Both around one engine frame, for the loops that need nothing between.
  Next frame(float dt, float realDt);
  // Between frames: the game quit, or --seconds is up.
  bool over() const;
  // The last screenshot and the closing lines, the log and trace files
  // closed and checked; the run's exit code (1 when a line did not reach its
  // file; 128 + the signal after a stop request, see engine/stop.hpp).
  int finish();

  // Besides the engine's own quit, the device's (null: none).
  std::function<bool()> deviceQuit;

  bool autoplaying() const { return bot_ != nullptr; }
  long autoplayEndedAt() const { return endedAt_; }  // frame index, -1 before
  const std::string& stuck() const { return stuck_; }

 private:
  int verdict();  // the exit code of a run that ended by itself

  Engine& e_;
  const Options& o_;
  Rules rules_;
  SceneShots shots_;
  std::unique_ptr<Monkey> monkey_;
  std::unique_ptr<Autoplay> bot_;
  long frames_ = -1;    // countFrames: frames --seconds lasts
  long botLimit_ = -1;  // frames --autoplay-limit allows, counted from when the monkey lets go
  long played_ = 0;
  long botFrames_ = 0;
  bool limited_ = false;
  long endedAt_ = -1;
  std::string stuck_;
};

}  // namespace bah
