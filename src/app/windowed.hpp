#pragma once
#include <memory>
#include <string>

#include "app/screenshots.hpp"

namespace bah {

class Engine;
struct Options;

// Plays in a real window with sound until the player quits; the exit code.
int runWindowed(const Options& o, const std::string& assets);

// Screenshots drawn by SDL's software renderer. Null when it cannot make one
// (one error line says so).
std::unique_ptr<ScreenshotWriter> makeScreenshotWriter(Engine& engine, int width, int height);

}  // namespace bah
