#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace bah {

// Where a line or event happened: filled in by the engine each frame.
struct Clock {
  long frame = 0;
  double t = 0;  // game time since the start of the run, seconds
  int scene = -1;
};

struct LogLine {
  long frame;
  double t;
  int scene;
  bool error;
  std::string text;
};

// Diagnostic lines of two levels. Errors also go to stderr, where a person reads them.
class Log {
 public:
  explicit Log(const Clock& clock) : clock_(clock) {}
  ~Log();
  bool openJson(const std::string& path);
  // Flushes and closes the file; false, with "FILE: cannot write (cause)" in
  // `why`, when any line of it did not reach the file.
  bool closeJson(std::string& why);
  void info(std::string_view text) { write(false, text); }
  void error(std::string_view text) { write(true, text); }
  void keepLines(bool on) { keep_ = on; }
  const std::vector<LogLine>& lines() const { return lines_; }
  void clearLines() { lines_.clear(); }
  bool echoErrors = true;
  long errorCount() const { return errors_; }

 private:
  void write(bool error, std::string_view text);
  long errors_ = 0;
  const Clock& clock_;
  std::FILE* file_ = nullptr;
  std::string path_;
  int writeError_ = 0;  // errno of the first write that failed; no more are tried
  bool keep_ = false;
  std::vector<LogLine> lines_;
};

}  // namespace bah
