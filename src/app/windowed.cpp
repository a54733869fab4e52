#include "app/windowed.hpp"

#include <cstdio>

#include "app/options.hpp"
#include "platform/engine.hpp"

namespace bah {

int runWindowed(const Options&, const std::string&) {
  std::fprintf(stderr, "build-a-house: this build has no window support; run with --headless\n");
  return 1;
}

std::unique_ptr<ScreenshotWriter> makeScreenshotWriter(Engine& e, int, int) {
  e.log().error("screenshots need the SDL back end, which this build lacks");
  return nullptr;
}

}  // namespace bah
