#include "engine/log.hpp"

#include <nlohmann/json.hpp>

#include "engine/trace.hpp"

namespace bah {

namespace {
void writeLine(std::FILE* f, const nlohmann::ordered_json& j) {
  const std::string s = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fwrite(s.data(), 1, s.size(), f);
  std::fputc('\n', f);
}
nlohmann::ordered_json head(const Clock& c) {
  nlohmann::ordered_json j;
  j["frame"] = c.frame;
  j["t"] = c.t;
  j["scene"] = c.scene;
  return j;
}
}  // namespace

Log::~Log() {
  if (file_) std::fclose(file_);
}

bool Log::openJson(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Log::write(bool error, std::string_view text) {
  errors_ += error;
  if (error && echoErrors) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
  if (file_) {
    auto j = head(clock_);
    j["level"] = error ? "error" : "info";
    j["text"] = text;
    writeLine(file_, j);
  }
  if (keep_) lines_.push_back({clock_.frame, clock_.t, clock_.scene, error, std::string(text)});
}

std::string TraceEvent::str(const char* key) const {
  auto it = fields.find(key);
  if (it == fields.end()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::openJson(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::event(std::string_view name, nlohmann::ordered_json fields) {
  if (file_) {
    auto j = head(clock_);
    j["event"] = name;
    for (auto& [k, v] : fields.items()) j[k] = v;
    writeLine(file_, j);
  }
  if (keep_) events_.push_back({clock_.frame, clock_.t, clock_.scene, std::string(name), std::move(fields)});
}

}  // namespace bah
