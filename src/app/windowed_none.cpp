// The window and the screenshots in a build without the SDL back end
// (-DBAH_SDL=OFF): headless runs play as ever, a window is refused plainly.
#include <cstdio>

#include "app/windowed.hpp"
#include "engine/engine.hpp"

namespace bah {

int runWindowed(const Options&, const std::string&) {
  std::fprintf(stderr, "build-a-house: built without the SDL back end; run with --headless\n");
  return 2;
}

std::unique_ptr<ScreenshotWriter> makeScreenshotWriter(Engine& engine, int, int) {
  engine.log().error("screenshots: built without the SDL back end, which draws them");
  return nullptr;
}

}  // namespace bah
