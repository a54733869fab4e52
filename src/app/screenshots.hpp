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
  // Hooks into the engine; `writer` null means no --screenshots.
  void open(Engine& engine, const Options& o, std::unique_ptr<ScreenshotWriter> writer);
  void afterFrame();  // the timed ones
  void last() { shoot("last"); }

 private:
  void shoot(const char* what);
  Engine* engine_ = nullptr;
  std::unique_ptr<ScreenshotWriter> writer_;
  std::string dir_;
  double every_ = 0, next_ = 0;
  int count_ = 0;
};

}  // namespace bah
