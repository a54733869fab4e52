#include "app/screenshots.hpp"

#include <cstdio>
#include <filesystem>

#include "app/options.hpp"
#include "platform/engine.hpp"

namespace bah {

void SceneShots::open(Engine& engine, const Options& o, std::unique_ptr<ScreenshotWriter> writer) {
  engine_ = &engine;
  writer_ = std::move(writer);
  if (!writer_) return;
  dir_ = o.screenshots;
  every_ = next_ = o.screenshotEvery;
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  engine.beforeLoad = [this](int, int) { shoot("end"); };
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
  writer_->write((std::filesystem::path(dir_) / name).string());
}

}  // namespace bah
