#pragma once
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.hpp"

// The trace speaks JSON through and through; it has its own header so that
// what includes the engine compiles without the JSON library.
namespace bah {

struct TraceEvent {
  long frame;
  double t;
  int scene;
  std::string event;
  nlohmann::ordered_json fields;
  std::string str(const char* key) const;
};

// One JSON object per engine event: load_scene, step, sound, particles,
// button, open_url, quit, and those the game adds.
class Trace {
 public:
  explicit Trace(const Clock& clock) : clock_(clock) {}
  ~Trace();
  bool openJson(const std::string& path);
  // As Log::closeJson.
  bool closeJson(std::string& why);
  bool enabled() const { return file_ || keep_; }
  void event(std::string_view name, nlohmann::ordered_json fields);
  void keepEvents(bool on) { keep_ = on; }
  const std::vector<TraceEvent>& events() const { return events_; }
  void clearEvents() { events_.clear(); }

 private:
  const Clock& clock_;
  std::FILE* file_ = nullptr;
  std::string path_;
  int writeError_ = 0;
  bool keep_ = false;
  std::vector<TraceEvent> events_;
};

}  // namespace bah
