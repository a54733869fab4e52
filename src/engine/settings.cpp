#include "engine/settings.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/files.hpp"
#include "engine/log.hpp"

namespace bah {

namespace {

// Whole numbers past int64 parse as unsigned: read as signed they would wrap
// into range (18446744073709551615 as -1).
bool fitsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
  return v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN && v.get<std::int64_t>() <= INT32_MAX;
}

// Fills `out` from the file's JSON; what was wrong, or empty.
std::string readValues(const nlohmann::json& j, std::map<std::string, std::variant<int, std::string>>& out) {
  if (j.is_discarded()) return "not valid JSON";
  if (!j.is_object()) return "expected a JSON object";
  for (const auto& [k, v] : j.items()) {
    if (fitsInt(v)) out[k] = v.get<int>();
    else if (v.is_string()) out[k] = v.get<std::string>();
    else  // dump() quotes the key and escapes a newline in it: the error stays one line
      return "setting " + nlohmann::json(k).dump() + " is neither a whole number nor a text";
  }
  return {};
}

}  // namespace

void Settings::open(const std::string& path, Log* log) {
  values_.clear();
  path_ = path;
  corrupt_ = false;
  log_ = log;
  if (path.empty()) return;
  std::string text;
  bool missing = false;
  std::string why = readRegularFile(path, static_cast<std::size_t>(kMaxBytes), text, missing);
  if (missing) return;
  if (why.empty()) why = readValues(nlohmann::json::parse(text, nullptr, false), values_);
  if (!why.empty()) {
    values_.clear();
    corrupt_ = true;
    if (log_) log_->error(path + ": " + why + "; starting with no settings and leaving the file as it is");
  }
}

std::optional<int> Settings::getInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
  return std::get<int>(it->second);
}

std::optional<std::string> Settings::getText(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
  return std::get<std::string>(it->second);
}

bool Settings::setInt(const std::string& key, int value) {
  values_[key] = value;
  return save();
}

bool Settings::setText(const std::string& key, const std::string& value) {
  values_[key] = value;
  return save();
}

// A temp file of its own and a rename: a crash mid-write never leaves half
// a file, and two copies of the game saving at once never take each
// other's temp file (the last rename wins, whole).
bool Settings::save() {
  if (path_.empty()) return true;
  if (corrupt_) {
    if (log_) log_->error(path_ + ": not saved, the file could not be read and is kept as it was");
    return false;
  }
  nlohmann::json j = nlohmann::json::object();
  for (auto& entry : values_) std::visit([&](auto& x) { j[entry.first] = x; }, entry.second);
  std::error_code ec;
  // What older copies of the game left at their one fixed name.
  std::filesystem::remove(path_ + ".tmp", ec);
  // Texts from the game that are not UTF-8 are written with U+FFFD, not thrown on.
  const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
  if (const std::string why = replaceFile(path_, text); !why.empty()) {
    // Once until a write goes through again: a mute button pressed ten times says it once.
    if (log_ && !failing_) log_->error(path_ + ": cannot write settings (" + why + ")");
    failing_ = true;
    return false;
  }
  failing_ = false;
  return true;
}

}  // namespace bah
