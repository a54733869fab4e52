#pragma once
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace bah {

class Log;

// Key-value settings kept in one JSON file. A missing file means no
// settings; a corrupt one, or a path that is not a regular file of at most
// kMaxBytes, means no settings, one error line, and the file is left alone
// (writes are refused) so nothing the user had is lost.
class Settings {
 public:
  // Empty path: settings live in memory only.
  void open(const std::string& path, Log* log);
  std::optional<int> getInt(const std::string& key) const;
  std::optional<std::string> getText(const std::string& key) const;
  bool setInt(const std::string& key, int value);
  bool setText(const std::string& key, const std::string& value);
  bool has(const std::string& key) const { return values_.contains(key); }
  const std::string& path() const { return path_; }
  bool corrupt() const { return corrupt_; }
  // A few keys of numbers and short texts; a file past this is not one of ours.
  static constexpr long kMaxBytes = 1024L * 1024;

 private:
  bool save();
  std::map<std::string, std::variant<int, std::string>> values_;
  std::string path_;
  bool corrupt_ = false;
  bool failing_ = false;  // the last save failed and said so
  Log* log_ = nullptr;
};

// Grown-up things kept out of a child's way: nothing under a covering panel
// reacts, keys do what their buttons do, an overlay's strip sits under the gate's
// shade. 0 gives the game as it was before them; missing means on.
inline constexpr const char* kSafeControlsSetting = "SafeControls";
inline bool safeControls(const Settings& s) { return s.getInt(kSafeControlsSetting).value_or(1) != 0; }

}  // namespace bah
