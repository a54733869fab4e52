#include "engine/log.hpp"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/trace.hpp"

namespace bah {

namespace {
// After the first failure nothing more is written: a later line that fits
// would leave a file with a hole in it that looks whole.
void writeLine(std::FILE* f, int& error, const nlohmann::ordered_json& j) {
  if (error) return;
  std::string s = j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  s += '\n';
  errno = 0;
  // A line the stream took but could not pass on shows in its error flag.
  if (std::fwrite(s.data(), 1, s.size(), f) != s.size() || std::ferror(f)) error = errno ? errno : EIO;
}

// The buffered lines out and the file closed, each checked: a full disk
// shows only here for a short file.
bool closeFile(std::FILE*& f, const std::string& path, int& error, std::string& why) {
  if (!f) return true;
  errno = 0;
  if (std::fflush(f) != 0 && !error) error = errno ? errno : EIO;
  if (std::ferror(f) && !error) error = EIO;
  errno = 0;
  if (std::fclose(f) != 0 && !error) error = errno ? errno : EIO;
  f = nullptr;
  if (!error) return true;
  why = path + ": cannot write (" + std::strerror(error) + ")";
  return false;
}

std::FILE* openFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  // Whole lines to the file as they come: one that a signal or a crash cuts
  // short is not left half in a buffer.
  if (f) std::setvbuf(f, nullptr, _IOLBF, 0);
  return f;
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
  file_ = openFile(path);
  path_ = path;
  writeError_ = 0;
  return file_ != nullptr;
}

bool Log::closeJson(std::string& why) { return closeFile(file_, path_, writeError_, why); }

void Log::write(bool error, std::string_view text) {
  errors_ += error;
  if (error && echoErrors) std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
  if (file_) {
    auto j = head(clock_);
    j["level"] = error ? "error" : "info";
    j["text"] = text;
    writeLine(file_, writeError_, j);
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
  file_ = openFile(path);
  path_ = path;
  writeError_ = 0;
  return file_ != nullptr;
}

bool Trace::closeJson(std::string& why) { return closeFile(file_, path_, writeError_, why); }

void Trace::event(std::string_view name, nlohmann::ordered_json fields) {
  if (file_) {
    auto j = head(clock_);
    j["event"] = name;
    for (auto& [k, v] : fields.items()) j[k] = v;
    writeLine(file_, writeError_, j);
  }
  if (keep_) events_.push_back({clock_.frame, clock_.t, clock_.scene, std::string(name), std::move(fields)});
}

}  // namespace bah
