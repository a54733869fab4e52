#include "platform/settings.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.hpp"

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
    if (fitsInt(v))
      out[k] = v.get<int>();
    else if (v.is_string())
      out[k] = v.get<std::string>();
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
  std::ifstream in(path, std::ios::binary);
  std::string why;
  if (!in) {
    // Only a file that is not there means no settings yet; one that is there
    // but cannot be read (no permission, a symlink loop) must not be written over.
    std::error_code ec;
    if (std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found) return;
    why = "cannot be read";
  } else {
    std::stringstream buf;
    buf << in.rdbuf();
    why = readValues(nlohmann::json::parse(buf.str(), nullptr, false), values_);
  }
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

// Temp file and rename, so a crash mid-write never leaves half a file.
bool Settings::save() {
  if (path_.empty()) return true;
  if (corrupt_) {
    if (log_) log_->error(path_ + ": not saved, the file could not be read and is kept as it was");
    return false;
  }
  nlohmann::json j = nlohmann::json::object();
  for (auto& entry : values_) std::visit([&](auto& x) { j[entry.first] = x; }, entry.second);
  std::error_code ec;
  const std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::string tmp = path_ + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << j.dump(2) << '\n';
    out.flush();
    if (!out) {
      if (log_) log_->error(path_ + ": cannot write settings");
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, target, ec);
  if (ec) {
    if (log_) log_->error(path_ + ": cannot write settings (" + ec.message() + ")");
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace bah
