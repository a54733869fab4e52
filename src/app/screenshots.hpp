#pragma once
#include <memory>
#include <string>

#include "app/windowed.hpp"

namespace bah {

class Engine;
struct Options;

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
