#include "app/screenshots.hpp"

#include <cstdio>
#include <filesystem>

#include "app/options.hpp"
#include "engine/engine.hpp"

namespace bah {

bool SceneShots::open(Engine& engine, const Options& o, std::unique_ptr<ScreenshotWriter> writer) {
  engine_ = &engine;
  writer_ = std::move(writer);
  if (!writer_) return true;
  writer_->keepStill(!o.redrawAll);
  dir_ = o.screenshots;
  every_ = next_ = o.screenshotEvery;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(dir_, ec);
  // create_directories reports no error for an existing file of that name.
  if (ec || !fs::is_directory(dir_, ec)) {
    engine.log().error("screenshots: " + dir_ + ": cannot make the folder" +
                       (ec ? " (" + ec.message() + ")" : " (a file is in the way)"));
    writer_.reset();
    failed_ = true;
    return false;
  }
  engine.beforeLoad = [this](int, int) { shoot("end"); };
  return true;
}

void SceneShots::afterFrame() {
  if (!writer_ || every_ <= 0 || engine_->gameTime() + 1e-9 < next_) return;
  char tag[32];
  std::snprintf(tag, sizeof tag, "t%05.1f", engine_->gameTime());
  shoot(tag);
  next_ += every_;
}

void SceneShots::shoot(const char* what) {
  if (!writer_) return;
  char name[64];
  std::snprintf(name, sizeof name, "%03d-scene%02d-%s.png", count_++, engine_->sceneIndex(), what);
  // The writer has said why; one line is enough for a folder that went bad.
  if (!writer_->write((std::filesystem::path(dir_) / name).string())) {
    writer_.reset();
    failed_ = true;
  }
}

}  // namespace bah
