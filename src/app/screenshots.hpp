#pragma once
#include <memory>
#include <string>

namespace bah {

class Engine;
struct Options;

// Draws the world as the window would and writes PNG files; headless runs use
// a software renderer with no window.
class ScreenshotWriter {
 public:
  virtual ~ScreenshotWriter() = default;
  virtual bool write(const std::string& path) = 0;
  // False: every layer drawn for every picture, nothing kept between them (--redraw-all).
  virtual void keepStill(bool) {}
};
// Makes one of `width` x `height` pixels; null after one error line.
using ScreenshotMaker = std::unique_ptr<ScreenshotWriter> (*)(Engine& engine, int width, int height);

// A run's pictures: every scene just before it is left, one each
// --screenshot-every seconds of game time, and one at the end.
class SceneShots {
 public:
  // Hooks into the engine; `writer` null means no --screenshots. False, after
  // one error line, when the folder cannot be made.
  bool open(Engine& engine, const Options& o, std::unique_ptr<ScreenshotWriter> writer);
  void afterFrame();  // the timed ones
  void last() { shoot("last"); }
  // A picture could not be written: its one error line is out, no more are
  // tried, and the run must not end as if they were all there.
  bool failed() const { return failed_; }

 private:
  void shoot(const char* what);
  Engine* engine_ = nullptr;
  std::unique_ptr<ScreenshotWriter> writer_;
  std::string dir_;
  double every_ = 0, next_ = 0;
  int count_ = 0;
  bool failed_ = false;
};

}  // namespace bah
