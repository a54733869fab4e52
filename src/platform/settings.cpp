#include "platform/settings.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.hpp"

namespace bah {

void Settings::open(const std::string& path, Log* log) {
  values_.clear();
  path_ = path;
  corrupt_ = false;
  log_ = log;
  if (path.empty()) return;
  std::ifstream in(path, std::ios::binary);
  if (!in) return;  // no file yet: no settings
  std::stringstream buf;
  buf << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(buf.str(), nullptr, false);
  std::string why;
  if (j.is_discarded()) why = "not valid JSON";
  else if (!j.is_object()) why = "expected a JSON object";
  else
    for (auto& [k, v] : j.items()) {
      if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
        values_[k] = v.get<int>();
      else if (v.is_string()) values_[k] = v.get<std::string>();
      else {
        why = "setting \"" + k + "\" is neither a whole number nor a text";
        break;
      }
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
  for (auto& [k, v] : values_) std::visit([&](auto& x) { j[k] = x; }, v);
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
