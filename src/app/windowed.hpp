#pragma once
#include <memory>
#include <string>

namespace bah {

class Engine;
struct Options;

// Plays in a real window with sound until the player quits; the exit code.
int runWindowed(const Options& o, const std::string& assets);

// Draws the world as the window would and writes PNG files; headless runs use
// a software renderer with no window.
class ScreenshotWriter {
 public:
  virtual ~ScreenshotWriter() = default;
  virtual bool write(const std::string& path) = 0;
};
// Null when this build has no renderer (one error line says so).
std::unique_ptr<ScreenshotWriter> makeScreenshotWriter(Engine& engine, int width, int height);

}  // namespace bah
